#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "gameplay/ReplayLog.h"

/// Records a competitive game as it is played, so the server can play it again and trust its time. It
/// starts the game's random numbers afresh from a seed of its own and then keeps each frame's times and
/// controls and whatever reaches the game between frames. It must be the game scene's first object, so
/// that it notes each frame before anything in it reads the controls.
class ReplayRecorder : public engine::Component {
  public:
    static ReplayRecorder* Instance;
    /// Set while a replay builds and runs the scene: the replay has set the seed and the clock itself,
    /// and nothing is recorded.
    static bool Replaying;

    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override { noteFrame(); }
    void update() override { noteFrame(); }
    void onApplicationFocus(bool hasFocus) override { noteEvent(ReplayEvent::Kind::Focus, hasFocus); }
    void onApplicationPause(bool paused) override { noteEvent(ReplayEvent::Kind::Pause, paused); }

    /// The automation driver put `name` somewhere or set its velocity.
    void notePlacement(const std::string& name, std::optional<engine::Vec2> position,
                       std::optional<engine::Vec2> velocity);

    /// The text form of the game so far; empty when this game is not recorded or outgrew the log.
    std::string recordText() const;

  private:
    void noteFrame();
    void noteEvent(ReplayEvent::Kind kind, bool value);

    ReplayLog log_;
    bool recording_ = false;
    std::int64_t lastFrame_ = -1;
    int screenWidth_ = 0, screenHeight_ = 0;  ///< the screen as the log last noted it
};
