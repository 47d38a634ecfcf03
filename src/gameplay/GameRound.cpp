/*
 * Supplies the steps of one game for a scene's manager to call in turn. `SetGameStartCounter`
 * stamps the start, `startCounterEnds` is then polled until it answers true, and `kickOff`
 * launches the ball and stamps `WaitingTime`. The time texts also refresh the public counters.
 */
#include "gameplay/GameRound.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenSystem.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/Ball.h"
#include "gameplay/GameTimeText.h"

float GameRound::now() const { return static_cast<float>(engine().time().time); }

void GameRound::playEffect(const std::string& clip, float volume) {
    if (AudioManagerNew* audio = AudioManagerNew::instance) audio->playEffect(clip, volume);
}

void GameRound::show(engine::GameObject* object, bool visible) {
    if (object) object->setActive(visible);
}

void GameRound::SetGameStartCounter() {
    // One more than the configured value, because the counter ends when less than one second is
    // left: with 3, the count runs from 4 and ends just after 3 seconds.
    GameStartCurrentCounter = StartCounterValue + 1;
    if (GameStartCounterTxt) GameStartCounterTxt->setText(std::to_string(GameStartCurrentCounter));
    StartTime = now();
}

bool GameRound::startCounterEnds() {
    const float left = StartTime + static_cast<float>(GameStartCurrentCounter) - now();
    // Truncation shows 1 while 1.5 seconds are left, and 0 once less than one is.
    const auto whole = static_cast<std::int32_t>(std::trunc(left));
    if (GameStartCounterTxt) GameStartCounterTxt->setText(std::to_string(whole));
    if (whole != 0) return false;
    show(GameStartCounterUI, false);
    return true;
}

void GameRound::kickOff() {
    if (Ball::Instance) Ball::Instance->StartForce();
    WaitingTime = now();
}

void GameRound::growGameOverPopUp() {
    show(GameOverCover, true);
    if (!GameOverPopUp) return;
    // Scaled to nothing before it is activated, so that it does not flash at full size before the
    // tween.
    GameOverPopUp->local().scale = {0.0f, 0.0f};
    GameOverPopUp->setActive(true);
    engine().tweens().scale(*GameOverPopUp, {1.0f, 1.0f}, 0.3f);
}

void GameRound::keepCounters(float time) {
    const GameTimeParts parts = GameTimeParts::of(time);
    Hours = static_cast<float>(parts.hours);
    Minutes = static_cast<float>(parts.minutes);
    Seconds = static_cast<float>(parts.seconds);
    MilliSeconds = static_cast<float>(parts.milliseconds);
}

std::string GameRound::TimeFormate(float time) {
    keepCounters(time);
    return clockText(GameTimeParts::of(time));
}

std::string GameRound::gameOverTimeText(float time) {
    keepCounters(time);
    return gameOverText(GameTimeParts::of(time));
}
