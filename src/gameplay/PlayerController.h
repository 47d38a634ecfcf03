/*
 * Holds the footballer's settings, its links to other components and its movement state. The input
 * handlers and the platform contacts share that state: the handlers set the direction, while the
 * contacts set IsJumping and reset the jump count.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace engine {
class Animator;
class GameObject;
class OnScreenJoystick;
class RigidBody;
class SpriteRenderer;
}  // namespace engine

/// The footballer: runs along the platform, turns, jumps (several times in the air if configured) and
/// drives its animation flags and sounds.
class PlayerController : public engine::Component {
  public:
    static PlayerController* Instance;

    // Must be set before the first jump, whereas the renderer and animator may stay null.
    engine::RigidBody* rb = nullptr;
    engine::SpriteRenderer* PlayerRenderer = nullptr;
    engine::Animator* PlayerAnimator = nullptr;
    std::string ParameterRun = "Run";
    std::string ParameterJump = "Jump";
    std::string ParameterSideJump = "SideJump";
    engine::OnScreenJoystick* PlayerJoystick = nullptr;
    engine::GameObject* SpeedPS = nullptr;
    std::int32_t MaxJump = 2;
    float JumpForce = 9.0f;
    float DefaultSpeed = 6.0f;
    // Units per second along x; start() replaces it with DefaultSpeed.
    float Speed = 0.0f;
    // startRunning() and ResetMove() never leave both direction flags set.
    bool IsLeftMove = false;
    bool IsRightMove = false;
    // True from leaving the platform until touching it again, whatever caused the departure.
    bool IsJumping = false;
    bool IsJumpingUp = false;
    std::string jumpSound = "jump";
    // Jumps made since the last landing, from 0 up to MaxJump.
    std::int32_t CurrentJumpIndex = 0;
    // Farthest allowed distance from x = 0 on either side.
    float Clamp_X = 0.0f;
    engine::Vec2 ClampPos;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    /// Sets `Clamp_X` for the loaded scene's field width.
    void fitClamp();
    void update() override;
    void onContactEnter(const engine::Contact& contact) override;
    void onContactStay(const engine::Contact& contact) override;
    void onContactExit(const engine::Contact& contact) override;

    void Jump();
    void RightBtn();
    void LeftBtn();
    void ResetMove();
    void Move(int direction);
    void SetSpeed(float speed);
    void SetDefalutSpeed();

  private:
    float horizontalAxis() const;
    void setFlag(const std::string& name, bool value);
    bool flag(const std::string& name) const;
    void startRunning(bool facingLeft);
};
