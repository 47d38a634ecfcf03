/*
 * Checks the footballer's jumping, running, animation flags and speed by feeding input to the
 * engine and stepping frames. Input stays as set until a test changes it, so a held direction acts
 * on each later frame. Most tests first bring the game into play with the ball and the ground
 * obstacles out of the way, since either could end the game. The flags and positions are read
 * after at least one frame, because the controller works from the input as frames run.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"
#include "support/GameSceneFixture.h"

namespace {

class Footballer : public GameSceneFixture {
  protected:
    PlayerController& player() { return *PlayerController::Instance; }
    void startPlaying() {
        start();
        ASSERT_TRUE(runUntilState("PLAY", 5.0f));
        // Keep the ball and the ground obstacles out of the way.
        Ball::Instance->rb->setKinematic(true);
        Ball::Instance->rb->setPosition({0.0f, 50.0f});
        object("GroundObstacleManager").setActive(false);
    }
    // Holds the button for one frame and releases it for another. Without the released frame, a
    // second call would look like one long press and not like a new jump.
    void pressJump() {
        engine->input().setButton(engine::Input::Source::Driver, engine::Input::Button::Jump, true);
        frames(1);
        engine->input().setButton(engine::Input::Source::Driver, engine::Input::Button::Jump, false);
        frames(1);
    }
    // The value stays in force after the call, so a test has to pass 0 to let go.
    void axis(float value) {
        engine->input().setAxis(engine::Input::Source::Driver, engine::Input::Axis::Horizontal, value);
    }
    bool onPlatform() { return !player().IsJumping; }
};

}  // namespace

TEST_F(Footballer, JumpsAtMostMaxJumpTimesBeforeLanding) {
    startPlaying();
    // Gives the footballer time to settle on the platform, because the jump count starts again on
    // landing.
    seconds(0.5f);
    ASSERT_TRUE(onPlatform());
    player().MaxJump = 2;
    pressJump();
    EXPECT_EQ(player().CurrentJumpIndex, 1);
    pressJump();
    EXPECT_EQ(player().CurrentJumpIndex, 2);
    // Taken right after the second jump. Gravity alone lowers the speed from here, whereas a third
    // jump would push it up again.
    const float rise = player().rb->velocity().y;
    pressJump();
    EXPECT_EQ(player().CurrentJumpIndex, 2);
    EXPECT_LT(player().rb->velocity().y, rise) << "the third press adds nothing";
    // Waits for the landing, but gives up after 600 frames, or ten seconds, so a footballer that
    // stays in the air fails the test instead of hanging it.
    for (int i = 0; i < 600 && !onPlatform(); ++i) frames(1);
    ASSERT_TRUE(onPlatform());
    EXPECT_EQ(player().CurrentJumpIndex, 0);
}

TEST_F(Footballer, JumpDuringTheStartCounterDoesNothing) {
    start();
    // Half a second is well within the countdown, so the press comes before play has started.
    seconds(0.5f);
    pressJump();
    EXPECT_EQ(player().CurrentJumpIndex, 0);
}

TEST_F(Footballer, RunningStopsAtTheClamp) {
    startPlaying();
    const float clamp = player().Clamp_X;
    // The limit lies a quarter of the sprite's width and another 0.3 inside the edge. With a Width
    // of 10 and a sprite 2 wide it would be 9.2.
    EXPECT_NEAR(clamp, GameManager::Instance->Width - 0.25f * player().PlayerRenderer->size().x - 0.3f,
                1e-4f);
    axis(1.0f);
    seconds(4.0f);
    EXPECT_FLOAT_EQ(player().gameObject().position().x, clamp);
    // Pressing against the limit still counts as running, so the animation goes on although the
    // position no longer changes.
    EXPECT_TRUE(player().PlayerAnimator->getBool("Run"));
    EXPECT_FALSE(player().PlayerRenderer->flipX());
    axis(-1.0f);
    // Longer than the run to the right, because the way now leads across the whole field.
    seconds(5.0f);
    EXPECT_FLOAT_EQ(player().gameObject().position().x, -clamp);
    EXPECT_TRUE(player().PlayerRenderer->flipX());
    EXPECT_TRUE(player().PlayerAnimator->getBool("Run"));
    axis(0.0f);
    frames(1);
    EXPECT_FALSE(player().PlayerAnimator->getBool("Run"));
}

TEST_F(Footballer, TakeOffSetsSideJumpWithTheJoystickHeldAndJumpWithout) {
    startPlaying();
    seconds(0.3f);
    pressJump();
    // The take-off may register a few frames after the press, so up to ten more are allowed before
    // the flags are read.
    for (int i = 0; i < 10 && onPlatform(); ++i) frames(1);
    EXPECT_TRUE(player().PlayerAnimator->getBool("Jump"));
    EXPECT_FALSE(player().PlayerAnimator->getBool("SideJump"));
    for (int i = 0; i < 600 && !onPlatform(); ++i) frames(1);
    EXPECT_FALSE(player().PlayerAnimator->getBool("Jump"));

    // The direction is held before the jump, as the choice between the two flags is made at
    // take-off.
    axis(1.0f);
    frames(2);
    pressJump();
    for (int i = 0; i < 10 && onPlatform(); ++i) frames(1);
    EXPECT_TRUE(player().PlayerAnimator->getBool("SideJump"));
    EXPECT_FALSE(player().PlayerAnimator->getBool("Jump"));
}

TEST_F(Footballer, LandingWithTheJoystickHeldStopsTheRunThenRestartsIt) {
    startPlaying();
    axis(1.0f);
    frames(2);
    pressJump();
    int landedFrame = -1;
    for (int i = 0; i < 600; ++i) {
        // Comparing the flag before and after a single frame catches the exact frame of the
        // landing. If none is found, landedFrame stays -1 and the assertion below fails.
        const bool wasInAir = player().IsJumping;
        frames(1);
        if (wasInAir && !player().IsJumping) {
            landedFrame = i;
            break;
        }
    }
    ASSERT_GE(landedFrame, 0);
    // The direction is still held, so one frame after the landing the run must be on again without
    // new input.
    frames(1);
    EXPECT_TRUE(player().IsRightMove);
    EXPECT_TRUE(player().PlayerAnimator->getBool("Run"));
}

TEST_F(Footballer, NotPlayingClearsEveryAnimationFlag) {
    startPlaying();
    axis(1.0f);
    frames(3);
    ASSERT_TRUE(player().PlayerAnimator->getBool("Run"));
    // The direction stays held, so the flags can be cleared just by the change of state and not by
    // letting go.
    GameManager::CurrentGameState = GameManager::GameStates::GAMEOVER;
    frames(1);
    EXPECT_FALSE(player().PlayerAnimator->getBool("Run"));
    EXPECT_FALSE(player().PlayerAnimator->getBool("Jump"));
    EXPECT_FALSE(player().PlayerAnimator->getBool("SideJump"));
}

TEST_F(Footballer, SpeedChangesShowTheSpeedEffect) {
    startPlaying();
    player().SetSpeed(11.0f);
    EXPECT_FLOAT_EQ(player().Speed, 11.0f);
    EXPECT_TRUE(player().SpeedPS->activeSelf());
    player().SetDefalutSpeed();
    EXPECT_FLOAT_EQ(player().Speed, player().DefaultSpeed);
    EXPECT_FALSE(player().SpeedPS->activeSelf());
}

// A direction held through the game over and the revive's counter must run the footballer, with its
// pose and sound, as soon as play goes on: not slide it along in the idle pose.
TEST_F(Footballer, ADirectionHeldThroughARevivePutsTheFootballerBackInStep) {
    startPlaying();
    engine->input().setAxis(engine::Input::Source::Keyboard, engine::Input::Axis::Horizontal, -1.0f);
    frames(3);
    ASSERT_TRUE(player().PlayerAnimator->getBool("Run"));
    GameManager::CurrentGameState = GameManager::GameStates::GAMEOVER;
    frames(2);
    // Called directly, so the test needs neither a booster nor a fall of the ball. The key stays
    // down through the countdown that follows.
    UIManager::Instance->Revive();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    const float x = player().gameObject().position().x;
    // Two frames are all the footballer gets to pick up the held direction: pose, movement and
    // sound must agree by then.
    frames(2);

    EXPECT_TRUE(player().PlayerAnimator->getBool("Run"));
    EXPECT_TRUE(player().IsLeftMove);
    EXPECT_LT(player().gameObject().position().x, x);
    EXPECT_TRUE(AudioManagerNew::instance->moveSource->isPlaying()) << "the running sound is silent";
}
