/*
 * Drives a ball that is launched with a random force, kicked upward by the player and ends the
 * game when it touches the ground. The body is held still from start until StartForce releases it.
 * During play, update runs the ability clock in whole game seconds, while update and fixedUpdate
 * both cap the speed at BallForce, which a player hit draws anew. The three abilities share one
 * timer and one badge.
 */
#include "gameplay/Ball.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/PlayState.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"

Ball* Ball::Instance = nullptr;

namespace {

std::int32_t whole(float value) { return static_cast<std::int32_t>(std::trunc(value)); }

// Without a UIManager the clock reads 0, and update starts no ability at second 0.
float gameClock() { return UIManager::Instance ? UIManager::Instance->GameTime : 0.0f; }

}  // namespace

float Ball::now() const { return static_cast<float>(engine().time().time); }

void Ball::onEnable() { Instance = this; }

void Ball::onDisable() {
    // Another ball may have been enabled in the meantime, and its claim on Instance must survive.
    if (Instance == this) Instance = nullptr;
}

void Ball::start() {
    AbilityTriggerAt = AbilityWaitingTime;
    rb->setKinematic(true);
    CurrentMaxForce = BallForceMax;
    CurrentMinForce = BallForceMin;
    // Saved before any ability changes it: the Kelo ability halves this value and later restores
    // it.
    BallGravity = rb->gravityScale();
    SystemGravity = std::fabs(gameObject().scene().physics().gravity().y);
    BallHitTime = 0.0f;
}

// The body leaves kinematic mode first, because a kinematic body does not respond to forces. Both
// limits lose their fractions, so 10.9 counts as 10.
void Ball::StartForce() {
    rb->setKinematic(false);
    engine::Random& random = engine().random();
    const int side = random.range(0, 2);
    const int maxForce = whole(CurrentMaxForce);
    const int minForce = whole(CurrentMinForce);
    int horizontal = side == 1 ? random.range(-maxForce, -minForce) : random.range(minForce, maxForce);
    // A zero draw would send the ball straight up.
    if (horizontal == 0) horizontal = maxForce;
    const int vertical = random.range(maxForce, 2 * maxForce);
    rb->addForce({static_cast<float>(horizontal), static_cast<float>(vertical)});
}

void Ball::update() {
    const GameManager::GameStates state = PlayState::current(engine());
    if (state == GameManager::GameStates::GAMEOVER) {
        rb->setVelocity({0.0f, 0.0f});
        if (line && line->gameObject().activeSelf()) line->gameObject().setActive(false);
    }
    if (state != GameManager::GameStates::PLAY) return;
    holdSpeedLimits();

    if (!HasAbility) return;
    sec = whole(gameClock());
    // Any frame within the matching second can start the ability. The active flag and the advanced
    // AbilityTriggerAt keep later frames from starting it again.
    if (AbilityTriggerAt == sec && sec != 0 && !IsBallAbilityActived) TurnOnAbility();
    // Computed after a possible start, so it uses the new AbilityTriggerTime. A start at 10 with a
    // duration of 5 gives 15: the label counts from 5 to 1, stays at 1 through second 15, and the
    // ability goes off at 16.
    const std::int32_t end = AbilityTriggerTime + AbilityDuration;
    if (sec < end && IsBallAbilityActived) showAbilitySeconds(end - whole(gameClock()));
    if (IsBallAbilityActived && IsCoconutBall) startTask(RendererArc());
    if (sec > end && IsBallAbilityActived) TurnOffAbility();
}

// A long frame runs several physics steps: a kick in the first of them must not carry the ball at the
// kick's full speed through the rest, so the limits hold before every step as well as once a frame.
void Ball::fixedUpdate() {
    if (PlayState::current(engine()) == GameManager::GameStates::PLAY) holdSpeedLimits();
}

// Caps sideways speed both ways and upward speed, but leaves falling free. Velocity is read again
// after each cap: with BallForce 5, (8, 9) becomes (5, 9), then (5, 5), whereas a stale read would
// bring back the 8.
void Ball::holdSpeedLimits() {
    engine::Vec2 velocity = rb->velocity();
    if (velocity.x > BallForce) rb->setVelocity({BallForce, velocity.y});
    velocity = rb->velocity();
    if (velocity.x < -BallForce) rb->setVelocity({-BallForce, velocity.y});
    velocity = rb->velocity();
    if (velocity.y > BallForce) rb->setVelocity({velocity.x, BallForce});
}

void Ball::TurnOnAbility() {
    if (IsWoodenBall)
        TurnOnWoodAbility();
    else if (IsKeloBall)
        TurnOnKeloAbility();
    else if (IsCoconutBall)
        TurnOnCoconutAbility();
}

void Ball::TurnOffAbility() {
    if (IsWoodenBall)
        TurnOffWoodAbility();
    else if (IsKeloBall)
        TurnOffKeloAbility();
    else if (IsCoconutBall)
        TurnOffCoconutAbility();
}

// Common start of every ability. With a wait of 10 and a duration of 5, the trigger second moves
// from 10 to 25.
void Ball::SetAbilityValues() {
    AbilityTriggerTime = whole(gameClock());
    AbilityTriggerAt = AbilityTriggerAt + AbilityDuration + AbilityWaitingTime;
    showAbilitySeconds(AbilityDuration);
    if (UIManager* ui = UIManager::Instance; ui && ui->CurrentAbilityImage) {
        ui->CurrentAbilityImage->setSprite(ui->SpeedAbilityImage);
        ui->CurrentAbilityImage->gameObject().setActive(true);
    }
    IsBallAbilityActived = true;
}

void Ball::showAbilitySeconds(std::int32_t seconds) {
    if (UIManager* ui = UIManager::Instance; ui && ui->AbilityTimeTxt)
        ui->AbilityTimeTxt->setText(std::to_string(seconds));
}

// Clearing the flag also lets update start the next ability.
void Ball::hideAbilityBadge() {
    IsBallAbilityActived = false;
    if (UIManager* ui = UIManager::Instance; ui && ui->CurrentAbilityImage)
        ui->CurrentAbilityImage->gameObject().setActive(false);
}

void Ball::TurnOnWoodAbility() {
    SetAbilityValues();
    if (PlayerController::Instance) PlayerController::Instance->SetSpeed(WoodenBallAbilityPlayerSpeed);
}

void Ball::TurnOffWoodAbility() {
    hideAbilityBadge();
    if (PlayerController::Instance) PlayerController::Instance->SetDefalutSpeed();
}

void Ball::TurnOnKeloAbility() {
    SetAbilityValues();
    // Scaled from the saved base values, so repeated starts do not compound.
    rb->setGravityScale(0.5f * BallGravity);
    CurrentMaxForce = 0.7f * BallForceMax;
    CurrentMinForce = 0.7f * BallForceMin;
}

void Ball::TurnOffKeloAbility() {
    hideAbilityBadge();
    rb->setGravityScale(BallGravity);
    CurrentMaxForce = BallForceMax;
    CurrentMinForce = BallForceMin;
}

void Ball::TurnOnCoconutAbility() {
    SetAbilityValues();
    if (line) line->gameObject().setActive(true);
}

void Ball::TurnOffCoconutAbility() {
    hideAbilityBadge();
    if (line) {
        line->setPoints({});
        line->gameObject().setActive(false);
    }
}

engine::Task<> Ball::RendererArc() {
    if (line) line->setPoints(CalculateLineArray());
    co_await engine::nextFrame();
}

// Samples the path every 0.1 seconds, both ends included: a resolution of 10 gives 11 points over
// one second. The returned buffer is refilled by the next call.
const std::vector<engine::Vec2>& Ball::CalculateLineArray() {
    linePoints_.clear();
    for (std::int32_t i = 0; i <= resolution; ++i)
        linePoints_.push_back(CalculateLinePoint(0.1f * static_cast<float>(i)));
    return linePoints_;
}

// Free flight from the current position. With velocity (2, 5), SystemGravity 10 and t 0.5, the
// point lies 1 to the right and 2.5 - 1.25 = 1.25 up.
engine::Vec2 Ball::CalculateLinePoint(float t) const {
    const engine::Vec2 position = gameObject().position();
    const engine::Vec2 velocity = rb->velocity();
    return {position.x + velocity.x * t, position.y + velocity.y * t - 0.5f * SystemGravity * t * t};
}

void Ball::onContactEnter(const engine::Contact& contact) {
    if (!PlayState::playing(engine())) return;
    if (contact.otherTag == "Player") {
        const float playerX = contact.other->position().x;
        const float ballX = gameObject().position().x;
        // The kick points away from the player, or straight up when both share the same x.
        direction = playerX > ballX ? -1 : playerX < ballX ? 1 : 0;
        BallForce = engine().random().range(CurrentMinForce, CurrentMaxForce);
        const float horizontal =
            std::clamp(BallForce * static_cast<float>(direction), -CurrentMaxForce, CurrentMaxForce);
        // The lower bound lifts weak draws: a BallForce of 6 with a maximum of 10 gives 20. The
        // speed cap then trims the resulting velocity.
        const float vertical = std::clamp(BallForce, 2.0f * CurrentMaxForce, 4.0f * CurrentMaxForce);
        rb->addImpulse({horizontal, vertical});
        // Contacts in quick succession share one hit sound per half second.
        if (now() > BallHitTime + 0.5f) {
            if (AudioManagerNew* audio = AudioManagerNew::instance; audio && audio->soundSource) {
                audio->soundSource->playOneShot(hitSound, 1.0f);
            }
            BallHitTime = now();
        }
    } else if (contact.otherTag == "Ground") {
        PlayState::endGame(engine());
    }
}

// Frees a ball resting on the player: after more than two seconds of contact it is thrown up and
// toward x = 0, and the timer starts over.
void Ball::onContactStay(const engine::Contact& contact) {
    if (contact.otherTag != "Player") return;
    if (!IsTimerStarted) {
        IsTimerStarted = true;
        BallStayAt = now();
        return;
    }
    if (now() > BallStayAt + 2.0f) {
        const float towardMiddle = gameObject().position().x < 0.0f ? CurrentMaxForce : -CurrentMaxForce;
        rb->addImpulse({towardMiddle, 4.0f * CurrentMaxForce});
        IsTimerStarted = false;
    }
}

void Ball::onContactExit(const engine::Contact& contact) {
    if (contact.otherTag == "Player") IsTimerStarted = false;
}
