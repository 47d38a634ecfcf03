/*
 * Runs one pop-up of an obstacle. The caller places it below ground, fills in `Destination_Y` and
 * `TriggerTime`, sets `IsSelected` and calls `ObstacleAnim`; a task then lifts it frame by frame
 * while `update` waits to hide it. Touching the footballer during play ends the game.
 */
#include "gameplay/GroundObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/PlayState.h"

void GroundObstacle::update() {
    if (!PlayState::playing(engine()) || !IsSelected) return;
    if (static_cast<float>(engine().time().time) > TriggerTime + Duration) Hide();
}

void GroundObstacle::Hide() {
    IsSelected = false;
    gameObject().setActive(false);
}

void GroundObstacle::ObstacleAnim() {
    // An earlier rise is stopped first, or two tasks would set the height in the same frame.
    stopTask(rising_);
    rising_ = startTask(rise(gameObject().position().y));
}

engine::Task<> GroundObstacle::rise(float fromY) {
    const double begin = engine().time().time;
    for (;;) {
        // An `AnimTime` of zero or less jumps straight to the end instead of dividing by it.
        const float progress =
            AnimTime > 0.0f ? static_cast<float>((engine().time().time - begin) / AnimTime) : 1.0f;
        const float t = std::clamp(progress, 0.0f, 1.0f);
        // Eases out with a small overshoot, so the obstacle pops up rather than slides.
        const float c = 1.70158f;
        // Gives 0 at t = 0 and 1 at t = 1, but about 1.09 halfway, which is the overshoot.
        const float eased = 1.0f + (c + 1.0f) * std::pow(t - 1.0f, 3.0f) + c * std::pow(t - 1.0f, 2.0f);
        const engine::Vec2 position = gameObject().position();
        gameObject().setPosition({position.x, fromY + (Destination_Y - fromY) * eased});
        if (t >= 1.0f) co_return;
        co_await engine::nextFrame();
    }
}

void GroundObstacle::onContactEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player" || !PlayState::playing(engine())) return;
    if (AudioManagerNew* audio = AudioManagerNew::instance; audio && audio->soundSource) {
        audio->soundSource->playOneShot(groundObstacleSound, 0.8f);
    }
    PlayState::endGame(engine());
}
