#pragma once

#include <cstddef>
#include <functional>

#include "gameplay/GameTimeText.h"
#include "gameplay/ReplayLog.h"

namespace engine {
class Engine;
}

/// What a recorded competitive game came to when it was played again.
struct ReplayOutcome {
    bool ended = false;        ///< it reached its final game over
    float gameTime = 0.0f;     ///< the score time at game over, or at the end of the log
    GameTimeParts parts;       ///< `gameTime` as the result's time parts
    double realSeconds = 0.0;  ///< the real time its frames claim
    std::size_t frames = 0;
    std::size_t placements = 0;
    /// The most frames that fall in one second of play: a paced game shows about 60, a game slowed by
    /// claiming shorter frames than it ran shows more.
    std::size_t busiestSecondFrames = 0;
};

/// Plays `log` again headless in a fresh engine with the game's own scene and simulation, frame by
/// frame; `afterFrame` (when given) sees the engine after each one. Uses the preference store that
/// SuperSecured is configured with, and the game's statics: run one replay at a time, apart from a game.
ReplayOutcome replayGame(const ReplayLog& log, const std::function<void(engine::Engine&)>& afterFrame = {});
