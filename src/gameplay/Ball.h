#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/Vec2.h"

namespace engine {
class LineRenderer;
class RigidBody;
}  // namespace engine

/// The ball the footballer keeps up: launched when the start counter ends, kicked on contact with the
/// footballer, speed-limited every frame, game over on the ground. Some balls run a timed ability.
class Ball : public engine::Component {
  public:
    static Ball* Instance;

    engine::RigidBody* rb = nullptr;
    float BallForce = 8.0f;
    float BallForceMax = 9.0f;
    float BallForceMin = 6.0f;
    float CurrentMaxForce = 0.0f;
    float CurrentMinForce = 0.0f;
    float BallGravity = 1.0f;
    float SystemGravity = 9.81f;
    std::int32_t direction = 0;

    bool HasAbility = false;
    bool IsWoodenBall = false;
    bool IsKeloBall = false;
    bool IsCoconutBall = false;
    bool IsBallAbilityActived = false;
    std::int32_t AbilityDuration = 5;
    std::int32_t AbilityWaitingTime = 10;
    std::int32_t AbilityTriggerAt = 0;
    std::int32_t AbilityTriggerTime = 0;
    std::int32_t sec = 0;
    float WoodenBallAbilityPlayerSpeed = 9.0f;
    engine::LineRenderer* line = nullptr;
    std::int32_t resolution = 20;

    bool IsTimerStarted = false;
    float BallStayAt = 0.0f;
    float BallHitTime = 0.0f;
    std::string hitSound = "kick";

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onContactEnter(const engine::Contact& contact) override;
    void onContactStay(const engine::Contact& contact) override;
    void onContactExit(const engine::Contact& contact) override;

    void StartForce();
    void TurnOnAbility();
    void TurnOffAbility();
    void TurnOnWoodAbility();
    void TurnOffWoodAbility();
    void TurnOnKeloAbility();
    void TurnOffKeloAbility();
    void TurnOnCoconutAbility();
    void TurnOffCoconutAbility();
    void SetAbilityValues();
    engine::Task<> RendererArc();
    /// The points of the predicted path; the list is the ball's own and is filled anew by each call.
    const std::vector<engine::Vec2>& CalculateLineArray();
    engine::Vec2 CalculateLinePoint(float t) const;

  private:
    /// Caps the horizontal speed and the upward speed at `BallForce`; the fall has no limit.
    void holdSpeedLimits();
    float now() const;
    void hideAbilityBadge();
    void showAbilitySeconds(std::int32_t seconds);

    std::vector<engine::Vec2> linePoints_;  ///< kept between frames, so that drawing the path allocates once
};
