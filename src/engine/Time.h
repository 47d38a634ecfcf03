#pragma once

#include <cstdint>

namespace engine {

/// The engine's clocks. Game time is scaled by `timeScale`; 0 freezes game time, physics, timers and waits.
struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;  ///< one physics step of game time
    static constexpr float kMaxDeltaTime = 0.333f;   ///< a long stall never becomes one huge step

    double time = 0.0;               ///< scaled game time since start, seconds
    double unscaledTime = 0.0;       ///< real time since start as the frames counted it
    float deltaTime = 0.0f;          ///< scaled length of the current frame
    float unscaledDeltaTime = 0.0f;  ///< unscaled length of the current frame
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
};

}  // namespace engine
