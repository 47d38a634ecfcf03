#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Vec2.h"

/// One frame of a recorded game: how long it lasted in real and in game time and what the controls read.
struct ReplayFrame {
    float realSeconds = 0.0f;
    float gameSeconds = 0.0f;
    engine::Input::FrameControls controls;
    bool operator==(const ReplayFrame&) const = default;
};

/// Something that reached the game between two frames, applied before frame `frame`.
struct ReplayEvent {
    enum class Kind : std::uint8_t { Focus = 1, Pause = 2, Resize = 3, Place = 4 };
    std::uint32_t frame = 0;
    Kind kind = Kind::Focus;
    bool value = false;         ///< Focus: has focus; Pause: paused
    int width = 0, height = 0;  ///< Resize
    std::string name;           ///< Place: the object put somewhere by the automation driver
    std::optional<engine::Vec2> position, velocity;
    bool operator==(const ReplayEvent&) const = default;
};

/// Everything a competitive game's simulation needs to run again exactly: where the clock and the random
/// numbers started, the screen, the chosen footballer, ball and boosters, and each frame with its controls.
/// Its text form is compact (runs of equal frames, deflated, Base64) and bounded.
struct ReplayLog {
    /// About three hours of frames at 60 per second; a longer game is not replayable.
    static constexpr std::size_t kMaxFrames = 3 * 3600 * 60;
    static constexpr std::size_t kMaxEvents = 100000;
    /// No text form is longer than this.
    static constexpr std::size_t kMaxTextLength = 4u << 20;
    /// The form of the text, as a client announces it to the server.
    static constexpr std::int32_t kFormVersion = 1;

    std::uint64_t seed = 0;
    double startTime = 0.0;
    double startAccumulator = 0.0;
    int screenWidth = 0, screenHeight = 0;
    int player = 1, ball = 1;
    int item1 = 0, item2 = 0;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;

    bool operator==(const ReplayLog&) const = default;

    /// The whole game's real and game time, as its frames add up.
    double realSeconds() const;
    double gameSeconds() const;
    std::size_t placements() const;

    std::string encode() const;
    /// Empty for a text that is not a log this build wrote: damaged, truncated, oversized or of another form.
    static std::optional<ReplayLog> decode(std::string_view text);
};
