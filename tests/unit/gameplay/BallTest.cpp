/*
 * Drives the ball through a full game scene and checks its kicks, sounds, game-over trigger,
 * ability timing, path preview and speed limits. Tests usually bring the game to the PLAY state
 * first, then place the ball by hand and either call its contact callbacks with a made-up contact
 * or let simulated time run. The ball, the player and the UI are reached through static instances
 * that belong to the current scene, so they can be used only once the fixture has built it.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"
#include "support/GameSceneFixture.h"

namespace {

class BallBehaviour : public GameSceneFixture {
  protected:
    Ball& ball() { return *Ball::Instance; }
    engine::Contact touch(engine::GameObject& other) { return {&other, other.tag(), other.position(), {}}; }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper, not
    // the test that called it.
    void startPlaying() {
        start();
        ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    }
    // Counts the kicks since the previous call, because takePlayed hands over the sounds and
    // clears them. Calling it without using the result therefore resets the count.
    int kickSounds() {
        int count = 0;
        for (const auto& sound : engine->audio().takePlayed()) count += sound.clip == "kick";
        return count;
    }
};

}  // namespace

TEST_F(BallBehaviour, HangsStillUntilTheCounterEnds) {
    start();
    const engine::Vec2 before = ball().gameObject().position();
    seconds(2.0f);
    EXPECT_TRUE(ball().rb->isKinematic());
    EXPECT_EQ(ball().gameObject().position(), before);
}

TEST_F(BallBehaviour, KickDirectionFollowsWhereTheFootballerStands) {
    startPlaying();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    struct Case {
        float footballerX;
        int direction;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{-1.0f, 1}, Case{1.0f, -1}}) {
        // With the ball back at the origin and at rest, the footballer's x alone decides the side:
        // standing at -1 he must send the ball right, so direction is 1.
        ball().rb->setPosition({0.0f, 0.0f});
        ball().rb->setVelocity({0.0f, 0.0f});
        footballer.setPosition({c.footballerX, footballer.position().y});
        ball().onContactEnter(touch(footballer));
        EXPECT_EQ(ball().direction, c.direction) << c.footballerX;
        EXPECT_GE(ball().BallForce, ball().CurrentMinForce);
        EXPECT_LE(ball().BallForce, ball().CurrentMaxForce);
        EXPECT_GT(ball().rb->velocity().y, 0.0f);
        // Multiplying by the direction folds both sides into one check: for direction -1 a
        // velocity of -3 gives 3, which passes.
        if (c.direction == 0)
            EXPECT_FLOAT_EQ(ball().rb->velocity().x, 0.0f);
        else
            EXPECT_GT(ball().rb->velocity().x * static_cast<float>(c.direction), 0.0f);
        // The cap is checked only after a frame has run, not straight after the contact.
        frames(1);
        EXPECT_LE(std::fabs(ball().rb->velocity().x), ball().BallForce + 1e-4f) << "capped at the new force";
        EXPECT_LE(ball().rb->velocity().y, ball().BallForce + 1e-4f);
    }
}

TEST_F(BallBehaviour, KicksWithinHalfASecondOfTheLastSoundAreSilent) {
    startPlaying();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    // Drops any kick sounds left from the start of the game.
    kickSounds();
    ball().onContactEnter(touch(footballer));
    seconds(0.3f);
    ball().onContactEnter(touch(footballer));
    EXPECT_EQ(kickSounds(), 1);
    // The contacts come at 0, 0.3 and 0.6 s. The last is only 0.3 s after the silent one but 0.6 s
    // after the last sound, so it must be heard: silent kicks do not extend the pause.
    seconds(0.3f);
    ball().onContactEnter(touch(footballer));
    EXPECT_EQ(kickSounds(), 1);
}

TEST_F(BallBehaviour, GroundEndsOnlyAPlayingGame) {
    start();
    ball().onContactEnter(touch(object("Ground")));
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::STARTCOUNTER);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    ball().onContactEnter(touch(object("Ground")));
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::GAMEOVER);
    ball().onContactEnter(touch(object("Ground")));
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::GAMEOVER);
}

TEST_F(BallBehaviour, BallRestingOnTheFootballerIsThrownTowardTheMiddle) {
    startPlaying();
    engine::GameObject& footballer = PlayerController::Instance->gameObject();
    ball().rb->setPosition({2.0f, 0.0f});
    ball().rb->setVelocity({0.0f, 0.0f});
    ball().onContactStay(touch(footballer));
    EXPECT_TRUE(ball().IsTimerStarted);
    seconds(1.0f);
    // Clears the speed gained during the wait, so that an exact zero after the contact proves
    // there was no throw.
    ball().rb->setVelocity({0.0f, 0.0f});
    ball().onContactStay(touch(footballer));
    EXPECT_EQ(ball().rb->velocity(), engine::Vec2{}) << "not yet: only after 2 s";
    // Brings the total to 2.1 s, just past the limit. The ball moves meanwhile, so it is put back
    // at x = 2, where a throw to the middle means negative x.
    seconds(1.1f);
    ball().rb->setPosition({2.0f, 0.0f});
    ball().rb->setVelocity({0.0f, 0.0f});
    ball().onContactStay(touch(footballer));
    EXPECT_LT(ball().rb->velocity().x, 0.0f) << "toward x = 0";
    EXPECT_GT(ball().rb->velocity().y, 0.0f);
    EXPECT_FALSE(ball().IsTimerStarted);
    // The throw has reset the timer; a further touch followed by an exit must also leave it off.
    ball().onContactStay(touch(footballer));
    ball().onContactExit(touch(footballer));
    EXPECT_FALSE(ball().IsTimerStarted);
}

TEST_F(BallBehaviour, AbilityTimetableFollowsTheGameClock) {
    startPlaying();
    Ball& b = ball();
    b.HasAbility = true;
    b.IsKeloBall = true;
    b.AbilityWaitingTime = 10;
    b.AbilityDuration = 5;
    b.AbilityTriggerAt = 10;
    UIManager& ui = *UIManager::Instance;
    // Jumps the game clock instead of playing through it: the base value is set and its starting
    // moment moved to now. The ball is put back in the air each time so that it does not fall to
    // the ground and end the game.
    auto atClock = [&](float clock) {
        ui.TimeBeforeRevive = clock;
        ui.WaitingTime = static_cast<float>(engine->time().time);
        b.rb->setPosition({0.0f, 2.0f});
        b.rb->setVelocity({0.0f, 0.0f});
        frames(1);
    };
    atClock(9.5f);
    EXPECT_FALSE(b.IsBallAbilityActived);
    atClock(10.0f);
    EXPECT_TRUE(b.IsBallAbilityActived);
    EXPECT_TRUE(ui.CurrentAbilityImage->gameObject().activeSelf());
    EXPECT_EQ(ui.AbilityTimeTxt->text(), "5");
    EXPECT_FLOAT_EQ(b.rb->gravityScale(), 0.5f * b.BallGravity);
    EXPECT_FLOAT_EQ(b.CurrentMaxForce, 0.7f * b.BallForceMax);
    // The countdown works in whole seconds: 10 + 5 - 14 leaves 1.
    atClock(14.2f);
    EXPECT_EQ(ui.AbilityTimeTxt->text(), "1");
    atClock(15.5f);
    EXPECT_TRUE(b.IsBallAbilityActived) << "the 1 stays during second 15";
    atClock(16.0f);
    EXPECT_FALSE(b.IsBallAbilityActived);
    EXPECT_FALSE(ui.CurrentAbilityImage->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(b.rb->gravityScale(), b.BallGravity);
    EXPECT_FLOAT_EQ(b.CurrentMaxForce, b.BallForceMax);
    EXPECT_FLOAT_EQ(b.CurrentMinForce, b.BallForceMin);
    // The next start counts from the nominal end, 10 + 5 + 10 = 25, not from second 16 when the
    // ability switches off.
    EXPECT_EQ(b.AbilityTriggerAt, 25);
    atClock(24.9f);
    EXPECT_FALSE(b.IsBallAbilityActived);
    atClock(25.0f);
    EXPECT_TRUE(b.IsBallAbilityActived);
}

TEST_F(BallBehaviour, CoconutPathStartsAtTheBallAndFallsWithUnscaledGravity) {
    // Must be stored before the game starts; the assertion on IsCoconutBall confirms that the
    // choice was picked up.
    store("CurrentBall", "4");
    startPlaying();
    Ball& b = ball();
    ASSERT_TRUE(b.IsCoconutBall);
    b.rb->setPosition({1.0f, 2.0f});
    b.rb->setVelocity({2.0f, 3.0f});
    const std::vector<engine::Vec2> points = b.CalculateLineArray();
    ASSERT_EQ(points.size(), static_cast<std::size_t>(b.resolution + 1));
    EXPECT_EQ(points[0], (engine::Vec2{1.0f, 2.0f}));
    // Point 10 lies one second along the path: x is 1 + 2 * 1, and y is 2 + 3 * 1 less half of
    // SystemGravity. The body's own gravity scale plays no part.
    EXPECT_NEAR(points[10].x, 1.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(points[10].y, 2.0f + 3.0f - 0.5f * b.SystemGravity, 1e-4f);
}

namespace {

/// Records the ball's position and speed limit before every physics step.
struct StepRecorder : engine::Component {
    struct Sample {
        engine::Vec2 position;
        float limit;
    };
    std::vector<Sample> samples;
    // The limit is stored with each position because a kick can change BallForce between steps.
    void fixedUpdate() override { samples.push_back({gameObject().position(), Ball::Instance->BallForce}); }
};

}  // namespace

// A long frame runs several physics steps; the limits must hold in each of them, not once a frame. The
// drop heights put the kick on every step of a frame.
TEST_F(BallBehaviour, AKickStaysWithinTheSpeedLimitsAtEveryPhysicsStepWhateverTheFrameRate) {
    for (const int framesPerSecond : {60, 30, 20}) {
        for (const float height : {3.0f, 3.1f, 3.2f}) {
            SCOPED_TRACE(testing::Message() << framesPerSecond << " fps, dropped from " << height);
            // Rebuilds the scene by hand for each of the nine combinations; the fixture's own
            // SetUp and TearDown still pair up around the whole test.
            TearDown();
            SetUp();
            startPlaying();
            frames(2);  // the opening push has acted
            const engine::Vec2 feet = PlayerController::Instance->gameObject().position();
            // The small sideways offset gives the kick a horizontal part, so the x limit is tested
            // too.
            ball().rb->setPosition({feet.x + 0.2f, feet.y + height});
            ball().rb->setVelocity({0.0f, 0.0f});
            // Added after the ball is placed, so the jump to the drop point is not recorded as a
            // step.
            auto& recorder = ball().gameObject().addComponent<StepRecorder>();
            // Runs two simulated seconds at any rate, for example 120 frames at 60 fps or 40 at 20
            // fps.
            for (int i = 0; i < 2 * framesPerSecond; ++i)
                engine->frame(1.0f / static_cast<float>(framesPerSecond));

            float lowest = recorder.samples.front().position.y;
            bool kicked = false;
            for (std::size_t i = 1; i < recorder.samples.size(); ++i) {
                const auto& [from, limit] = recorder.samples[i - 1];
                const engine::Vec2 to = recorder.samples[i].position;
                // The farthest the ball may travel in one step under the limit in force when the
                // step began, with 1% slack for rounding. Vertically only the rise is checked, so
                // a fall may be faster.
                const float reach = limit * engine::Time::kFixedDeltaTime * 1.01f;
                EXPECT_LE(std::fabs(to.x - from.x), reach) << "step " << i;
                EXPECT_LE(to.y - from.y, reach) << "step " << i;
                lowest = std::min(lowest, to.y);
                // A rise of more than 0.3 above the lowest point so far counts as a bounce.
                // Without this, a ball that missed the footballer would pass the limit checks
                // without testing a kick.
                kicked = kicked || to.y > lowest + 0.3f;
            }
            EXPECT_TRUE(kicked) << "the ball never bounced off the footballer";
        }
    }
}
