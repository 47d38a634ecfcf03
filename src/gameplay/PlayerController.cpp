/*
 * Turns the horizontal axis and the jump button into movement, poses and sounds while the loaded
 * scene is in play. update() starts a run only when the held direction changes, then moves the
 * footballer a little on each frame. Contacts with the platform, not the jump button, decide
 * whether it is airborne; they also renew its jumps and tell SkyObstacleManager. start() must fit
 * the bounds before the first move, because a Clamp_X of 0 pins the footballer to the middle.
 */
#include "gameplay/PlayerController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/PlayState.h"
#include "gameplay/SceneIndex.h"
#include "gameplay/SkyObstacleManager.h"

PlayerController* PlayerController::Instance = nullptr;

void PlayerController::onEnable() { Instance = this; }

void PlayerController::onDisable() {
    // Another footballer may have been enabled since; its registration must survive this one's
    // shutdown.
    if (Instance == this) Instance = nullptr;
}

void PlayerController::start() {
    CurrentJumpIndex = 0;
    SetDefalutSpeed();
    fitClamp();
}

void PlayerController::fitClamp() {
    // The field's width value is used as the distance from x = 0 to one side. With 9 and a sprite
    // 2 wide, Clamp_X is 9 - 0.5 - 0.3 = 8.2.
    const float halfWidth = FieldMeasure::ofLoadedScene().width;
    const float spriteWidth = PlayerRenderer ? PlayerRenderer->size().x : 0.0f;
    // A field narrower than the footballer leaves it in the middle rather than with crossed bounds.
    Clamp_X = std::max(0.0f, halfWidth - 0.25f * spriteWidth - 0.3f);
}

float PlayerController::horizontalAxis() const {
    return engine().input().axis(engine::Input::Axis::Horizontal);
}

void PlayerController::setFlag(const std::string& name, bool value) {
    if (PlayerAnimator) PlayerAnimator->setBool(name, value);
}

bool PlayerController::flag(const std::string& name) const {
    return PlayerAnimator && PlayerAnimator->getBool(name);
}

void PlayerController::update() {
    if (!PlayState::playing(engine())) {
        // Forget the run too: a direction still held when play goes on (after a revive, say) then
        // starts it afresh, pose and sound with it.
        if (IsRightMove || IsLeftMove) ResetMove();
        setFlag(ParameterRun, false);
        setFlag(ParameterJump, false);
        setFlag(ParameterSideJump, false);
        return;
    }
    if (engine().input().buttonDown(engine::Input::Button::Jump)) Jump();
    // The move flags make this fire once per change of direction. Without them the run pose and
    // sound would restart on every frame the key is held.
    if (horizontalAxis() > 0.0f && !IsRightMove) RightBtn();
    if (horizontalAxis() < 0.0f && !IsLeftMove) LeftBtn();
    if (horizontalAxis() == 0.0f && (IsRightMove || IsLeftMove)) ResetMove();
    if (IsRightMove)
        Move(1);
    else if (IsLeftMove)
        Move(-1);
}

void PlayerController::Jump() {
    if (engine().scenes().activeIndex() == kGameScene && !PlayState::playing(engine())) return;
    // Counts jumps since the last landing: with MaxJump at 2, the second press in the air still
    // works and the third does nothing.
    if (CurrentJumpIndex >= MaxJump) return;
    ++CurrentJumpIndex;
    // The force is added to the current velocity, so a jump while falling is weaker: at -4, a
    // JumpForce of 9 leaves +5.
    rb->setVelocity(rb->velocity() + engine::Vec2{0.0f, JumpForce});
    if (AudioManagerNew* audio = AudioManagerNew::instance) {
        audio->moveSoundPlay(false);
        if (audio->soundSource) audio->soundSource->playOneShot(jumpSound, 1.0f);
    }
}

void PlayerController::startRunning(bool facingLeft) {
    // On the ground this starts the run pose and sound. In the air it only swaps the jump pose for
    // the sideways one, and onContactEnter() lets the run begin on landing.
    if (!IsJumping) {
        ResetMove();
        setFlag(ParameterRun, true);
        if (!IsJumpingUp && AudioManagerNew::instance) AudioManagerNew::instance->moveSoundPlay(true);
    } else if (horizontalAxis() != 0.0f) {
        setFlag(ParameterJump, false);
        setFlag(ParameterSideJump, true);
    }
    if (PlayerRenderer) PlayerRenderer->setFlipX(facingLeft);
    IsLeftMove = facingLeft;
    IsRightMove = !facingLeft;
}

void PlayerController::RightBtn() { startRunning(false); }

void PlayerController::LeftBtn() { startRunning(true); }

void PlayerController::ResetMove() {
    IsLeftMove = false;
    IsRightMove = false;
    setFlag(ParameterRun, false);
    if (AudioManagerNew::instance) AudioManagerNew::instance->moveSoundPlay(false);
}

void PlayerController::Move(int direction) {
    // Only x is changed here; y is read back from the object so that jumping and falling carry on
    // undisturbed.
    ClampPos = gameObject().position();
    ClampPos.x += static_cast<float>(direction) * engine().time().deltaTime * Speed;
    ClampPos.x = std::clamp(ClampPos.x, -Clamp_X, Clamp_X);
    gameObject().setPosition(ClampPos);
}

void PlayerController::SetSpeed(float speed) {
    Speed = speed;
    if (SpeedPS) SpeedPS->setActive(true);
}

void PlayerController::SetDefalutSpeed() {
    // SetSpeed() switches SpeedPS on, so it has to be switched off afterwards, not before.
    SetSpeed(DefaultSpeed);
    if (SpeedPS) SpeedPS->setActive(false);
}

void PlayerController::onContactEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Platform") return;
    IsJumping = false;
    // Forgetting the direction makes the next update() treat a held key as new, which brings back
    // the run pose and sound after a landing.
    ResetMove();
    setFlag(ParameterSideJump, false);
    setFlag(ParameterJump, false);
    CurrentJumpIndex = 0;
    if (SkyObstacleManager::Instance) SkyObstacleManager::Instance->SetPlayerAirPos(false);
}

void PlayerController::onContactStay(const engine::Contact& contact) {
    if (contact.otherTag != "Platform") return;
    // Clears a jump pose that is still set while the footballer touches the platform. The jump
    // count is left alone; only a new contact resets it.
    if (flag(ParameterJump) || CurrentJumpIndex != 0) setFlag(ParameterJump, false);
    if (flag(ParameterSideJump) || CurrentJumpIndex != 0) setFlag(ParameterSideJump, false);
}

void PlayerController::onContactExit(const engine::Contact& contact) {
    if (contact.otherTag != "Platform") return;
    // Walking off an edge counts as airborne too, but uses up no jump, so all of MaxJump is still
    // available.
    IsJumping = true;
    if (horizontalAxis() != 0.0f)
        setFlag(ParameterSideJump, true);
    else
        setFlag(ParameterJump, true);
    if (SkyObstacleManager::Instance) SkyObstacleManager::Instance->SetPlayerAirPos(true);
}
