/*
 * Plays the tutorial scene from its pages through the countdown to the game over and checks what
 * is on screen and which state the manager is in. With pages the game waits in PAUSE until the
 * demo button moves it to STARTCOUNTER; without them it begins in STARTCOUNTER, and PLAY and
 * GAMEOVER follow. The tests act through the manager's button methods or through engine input and
 * then step frames, because slides, counter and key presses need frames to take effect. State and
 * instances are static, so they always belong to the scene loaded last.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Ball.h"
#include "gameplay/GameTimeText.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/TutorialManager.h"
#include "server/APIManager.h"
#include "support/GameSceneFixture.h"

namespace {

using State = TutorialManager::TutorialStates;

class Tutorial : public GameSceneFixture {
  protected:
    /// Enters the tutorial the way the home menu's tutorial buttons do.
    void enter(bool withPages) {
        start(0);
        APIManager::isTutorial = withPages;
        engine->scenes().loadScene(2);
        frames(2);  // the load takes effect at the end of a frame, the scene starts in the next
    }
    TutorialManager& manager() { return *TutorialManager::Instance; }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    std::string text(const std::string& name) { return object(name).getComponent<engine::Text>()->text(); }
    float anchoredX(const std::string& name) {
        return object(name).getComponent<engine::RectTransform>()->anchoredPosition().x;
    }
    // Steps one frame at a time and stops as soon as the state is reached; if it already holds, no
    // frame is run. The limit is counted at 60 frames a second, so 4.0 allows at most 240 frames.
    // Within this class the name hides any runUntil that the fixture has.
    bool runUntil(State state, float maxSeconds) {
        for (int i = 0;
             i < static_cast<int>(maxSeconds * 60.0f) && TutorialManager::CurrentGameState != state; ++i)
            frames(1);
        return TutorialManager::CurrentGameState == state;
    }
    // Ends the game on purpose: the ball falls near one edge of the field while the player stands
    // near the other. With a width of about 8.89, as on a 1280 by 720 screen, the ball is put at
    // 7.89 and the player at -7.39. The ball must not be kinematic here, or it would not fall
    // freely.
    void dropBallOnGround() {
        Ball::Instance->rb->setKinematic(false);
        Ball::Instance->rb->setPosition({manager().Width - 1.0f, -4.0f});
        Ball::Instance->rb->setVelocity({0.0f, -10.0f});
        PlayerController::Instance->rb->setPosition(
            {-manager().Width + 1.5f, PlayerController::Instance->gameObject().position().y});
    }
};

TEST_F(Tutorial, PagesShowTheButtonsOfEachPageAndSlideInFromTheSideTheyComeFrom) {
    enter(true);
    EXPECT_EQ(TutorialManager::CurrentGameState, State::PAUSE);
    struct Step {
        int turn;
        int page;
        bool previous, next, demo;
    };
    // The turns are relative and build on each other, so the rows must stay in this order: up to
    // page 5, then back to page 1, where the slide checks after the loop begin.
    const Step steps[] = {
        {0, 1, false, true, false}, {+1, 2, true, true, false}, {+1, 3, true, true, false},
        {+1, 4, true, true, false}, {+1, 5, true, false, true}, {-1, 4, true, true, false},
        {-1, 3, true, true, false}, {-1, 2, true, true, false}, {-1, 1, false, true, false},
    };
    for (const Step& step : steps) {
        if (step.turn != 0) manager().ChangeTutorial(step.turn);
        SCOPED_TRACE("page " + std::to_string(step.page));
        EXPECT_EQ(manager().TutorialIndex, step.page);
        EXPECT_EQ(shown("PreviousTutorialBtn"), step.previous);
        EXPECT_EQ(shown("NextTutorialBtn"), step.next);
        EXPECT_EQ(shown("TutorialDemoBtn"), step.demo);
        // A slide is over within 0.6 seconds, and only then does the page stand at 0. Pages count
        // from 1 but the image names from 0, hence the minus one below.
        seconds(0.6f);
        EXPECT_FLOAT_EQ(anchoredX("TutorialImgs[" + std::to_string(step.page - 1) + "]"), 0.0f);
    }
    const float width = object("TutorialImgs[0]").getComponent<engine::RectTransform>()->sizeDelta().x;
    manager().ChangeTutorial(+1);
    EXPECT_FLOAT_EQ(anchoredX("TutorialImgs[1]"), 1.5f * width) << "the next page waits on the right";
    seconds(0.25f);
    EXPECT_GT(anchoredX("TutorialImgs[1]"), 0.0f);
    EXPECT_LT(anchoredX("TutorialImgs[0]"), 0.0f);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(anchoredX("TutorialImgs[0]"), -1.5f * width) << "the old page left to the left";
    manager().ChangeTutorial(-1);
    EXPECT_FLOAT_EQ(anchoredX("TutorialImgs[0]"), -1.5f * width) << "coming back from the left";
    seconds(0.6f);
    EXPECT_FLOAT_EQ(anchoredX("TutorialImgs[1]"), 1.5f * width);
    EXPECT_EQ(TutorialManager::CurrentGameState, State::PAUSE) << "the pages never start the game";
}

TEST_F(Tutorial, PagesAfterTheFirstWaitOutOfViewAndTurningPastTheEndsDoesNothing) {
    enter(true);
    for (int i = 1; i < 5; ++i) EXPECT_GT(anchoredX("TutorialImgs[" + std::to_string(i) + "]"), 2000.0f);
    manager().ChangeTutorial(-1);
    EXPECT_EQ(manager().TutorialIndex, 1);
    // Six turns from page 1 would lead to 7; the index stops at 5.
    for (int i = 0; i < 6; ++i) manager().ChangeTutorial(+1);
    EXPECT_EQ(manager().TutorialIndex, 5);
}

TEST_F(Tutorial, TheGameStandsStillWhileThePagesAreShownAndStartsWithTheDemoButton) {
    enter(true);
    const float playerX = PlayerController::Instance->gameObject().position().x;
    engine->input().setAxis(engine::Input::Source::Driver, engine::Input::Axis::Horizontal, 1.0f);
    // Twelve seconds is well beyond the countdown of about three, so a counter or game running
    // behind the pages would show up here.
    seconds(12.0f);
    // The axis is let go before the demo begins; otherwise the input would still be held once the
    // game plays.
    engine->input().setAxis(engine::Input::Source::Driver, engine::Input::Axis::Horizontal, 0.0f);
    EXPECT_EQ(PlayerController::Instance->gameObject().position().x, playerX) << "no running on the pages";
    EXPECT_FALSE(shown("GroundObstacleManager")) << "no ground obstacle before the demo";
    EXPECT_FALSE(shown("ControllerUI"));
    EXPECT_EQ(Ball::Instance->rb->velocity().y, 0.0f);
    for (int i = 0; i < 4; ++i) manager().ChangeTutorial(+1);
    manager().DemoBtn();
    EXPECT_FALSE(shown("TutorialUI"));
    EXPECT_TRUE(shown("ControllerUI"));
    EXPECT_TRUE(shown("GameStartCounterUI"));
    EXPECT_TRUE(shown("GroundObstacleManager"));
    EXPECT_EQ(TutorialManager::CurrentGameState, State::STARTCOUNTER);
    frames(1);
    EXPECT_EQ(text("GameStartCounterTxt"), "3");
    ASSERT_TRUE(runUntil(State::PLAY, 3.1f));
    EXPECT_FALSE(shown("GameStartCounterUI"));
    frames(2);
    EXPECT_GT(Ball::Instance->rb->velocity().y, 0.0f) << "the ball is launched when the counter ends";

    Ball::Instance->rb->setKinematic(true);  // keep the game going
    const auto* ground = object("GroundObstacleManager").getComponent<GroundObstacleManager>();
    bool risen = false;
    // Waits at most 600 frames, ten seconds, and ends with the first active obstacle, so the test
    // does not depend on when exactly one comes up.
    for (int i = 0; i < 60 * 10 && !risen; ++i) {
        frames(1);
        for (const engine::GameObject* obstacle : ground->Obstacles) risen = risen || obstacle->activeSelf();
    }
    EXPECT_TRUE(risen) << "ground obstacles come up once the tutorial game runs";
}

TEST_F(Tutorial, WithoutPagesTheCounterStartsAtOnceAndGameOverOffersTheOtherButtons) {
    enter(false);
    EXPECT_FALSE(shown("TutorialUI"));
    EXPECT_EQ(TutorialManager::CurrentGameState, State::STARTCOUNTER);
    ASSERT_TRUE(runUntil(State::PLAY, 4.0f));
    dropBallOnGround();
    ASSERT_TRUE(runUntil(State::GAMEOVER, 2.0f));
    EXPECT_TRUE(shown("GameOverNoTutorUI"));
    EXPECT_FALSE(shown("GameOverUI"));
    EXPECT_FALSE(shown("ControllerUI"));
    EXPECT_FALSE(shown("TimerUI"));
    EXPECT_LT(object("GameOverPopUp").local().scale.x, 1.0f) << "the pop-up grows";
    seconds(0.4f);
    EXPECT_FLOAT_EQ(object("GameOverPopUp").local().scale.x, 1.0f);
}

TEST_F(Tutorial, ClockAndGameOverTextAreTheGamesButNothingIsRecorded) {
    enter(true);
    // A copy taken after the scene has started, so that only writes made from the demo button
    // onwards count as a difference.
    const auto before = preferences->entries();
    manager().DemoBtn();
    ASSERT_TRUE(runUntil(State::PLAY, 4.0f));
    Ball::Instance->rb->setKinematic(true);
    PlayerController::Instance->gameObject().setActive(false);  // out of the obstacles' way
    seconds(65.5f);
    EXPECT_NEAR(manager().GameTime, 65.5f, 0.02f);
    // 65.5 seconds are 1 minute and 5 seconds. The comparison stops at the last colon, because the
    // digits after it may vary within the tolerance above.
    EXPECT_EQ(text("TimerTxt").substr(0, 9), "00:01:05:");
    manager().OnGameOver();
    EXPECT_EQ(TutorialManager::CurrentGameState, State::GAMEOVER);
    EXPECT_EQ(text("GameOverTimeTxt"), gameOverText(GameTimeParts::of(manager().GameTime)));
    EXPECT_EQ(text("GameOverTimeTxt").substr(0, 19), "1 Minutes\n5 Seconds");
    EXPECT_TRUE(shown("GameOverUI"));
    EXPECT_FALSE(shown("GameOverNoTutorUI"));
    EXPECT_EQ(preferences->entries(), before) << "no stored key is written";
    // The game lasted over a minute, so zeros here mean that its time was not copied into these
    // fields.
    EXPECT_EQ(APIManager::locMin, 0);
    EXPECT_EQ(APIManager::locSec, 0);
}

TEST_F(Tutorial, ButtonsPulseInCyclesOfTwoPointFourSeconds) {
    enter(true);
    float elapsed = 0.0f;
    // Moves on to a moment counted from the end of enter, running only the difference from the
    // last call. The moments must therefore ascend: going from 0.6 to 2.3 runs 1.7 seconds.
    auto scaleAt = [&](float at) {
        seconds(at - elapsed);
        elapsed = at;
        return object("NextTutorialBtn").local().scale.x;
    };
    EXPECT_NEAR(scaleAt(0.2f), 1.1f, 0.02f);
    EXPECT_NEAR(scaleAt(0.4f), 0.9f, 0.02f);
    EXPECT_NEAR(scaleAt(0.6f), 1.0f, 0.02f);
    EXPECT_NEAR(scaleAt(2.3f), 1.0f, 0.02f) << "resting";
    // 2.6 is 2.4 plus 0.2, the same phase as the first check, so 1.1 is expected again.
    EXPECT_NEAR(scaleAt(2.6f), 1.1f, 0.02f) << "the next cycle";
    EXPECT_NEAR(object("PreviousTutorialBtn").local().scale.x, 1.1f, 0.02f) << "hidden buttons pulse too";
}

TEST_F(Tutorial, RestartShowsThePagesAgainAndRegisterGoesHome) {
    enter(true);
    manager().DemoBtn();
    manager().RestartBtn();
    frames(1);
    EXPECT_EQ(engine->scenes().activeIndex(), 2);
    EXPECT_TRUE(shown("TutorialUI"));
    EXPECT_EQ(TutorialManager::CurrentGameState, State::PAUSE);
    manager().RegisterBtn();
    frames(1);
    EXPECT_EQ(engine->scenes().activeIndex(), 0);
    // The static instance is null once the tutorial scene is gone, so manager() must not be called
    // after this point.
    EXPECT_EQ(TutorialManager::Instance, nullptr);
}

TEST_F(Tutorial, ArrowsAndEnterTurnThePagesAndEnterPlaysOnTheLastOne) {
    using Key = engine::Input::Key;
    enter(true);
    const auto press = [&](Key key) {
        engine->input().pressKey(key);
        frames(1);
    };
    press(Key::Next);
    EXPECT_EQ(manager().TutorialIndex, 2);
    press(Key::Confirm);
    EXPECT_EQ(manager().TutorialIndex, 3);
    press(Key::Previous);
    EXPECT_EQ(manager().TutorialIndex, 2);
    for (int page = 3; page <= 5; ++page) press(Key::Next);
    press(Key::Next);
    EXPECT_EQ(manager().TutorialIndex, 5) << "nothing after the last page";
    EXPECT_EQ(TutorialManager::CurrentGameState, State::PAUSE);
    press(Key::Confirm);
    EXPECT_EQ(TutorialManager::CurrentGameState, State::STARTCOUNTER);
    EXPECT_FALSE(shown("TutorialUI"));
    press(Key::Previous);
    EXPECT_EQ(manager().TutorialIndex, 5) << "the keys leave the pages alone during the game";
}

TEST_F(Tutorial, TheBackKeyLeavesForHomeFromThePagesAndFromTheGame) {
    for (bool inGame : {false, true}) {
        enter(true);
        if (inGame) manager().DemoBtn();
        engine->input().pressBack();
        frames(2);
        EXPECT_EQ(engine->scenes().activeIndex(), 0) << (inGame ? "in the game" : "on the pages");
    }
}

TEST_F(Tutorial, TheControlsPageShowsTheDeviceInUse) {
    enter(true);
    auto picture = [&] { return object("TutorialImgs[1]/Picture").getComponent<engine::Image>()->sprite(); };
    // The picture is checked only after a frame has run, here and after each change of device
    // below.
    frames(1);
    EXPECT_EQ(picture(), "ui/tutorial/controls_keys") << "before any use";
    engine->input().noteUsed(engine::Input::Source::Touch);
    frames(1);
    EXPECT_EQ(picture(), "ui/tutorial/controls_touch");
    EXPECT_NE(text("TutorialImgs[1]/Text").find("stick"), std::string::npos);
    engine->input().setAxis(engine::Input::Source::Keyboard, engine::Input::Axis::Horizontal, 1.0f);
    frames(1);
    EXPECT_EQ(picture(), "ui/tutorial/controls_keys");
    // Both a button and an explicit note of use are tried for the driver, and the keyboard stays
    // the device in use.
    engine->input().setButton(engine::Input::Source::Driver, engine::Input::Button::Jump, true);
    engine->input().noteUsed(engine::Input::Source::Driver);
    frames(1);
    EXPECT_EQ(picture(), "ui/tutorial/controls_keys") << "the driver is nobody's device";
}

TEST_F(Tutorial, TheTutorialGameHasTheFieldAndPhysicsOfARealGame) {
    start(1);
    frames(1);
    // The values are copied out here because loading another scene replaces the objects they come
    // from.
    const float gravity = object("Balls[0]").getComponent<engine::RigidBody>()->gravityScale();
    const float jump = object("Players[0]").getComponent<PlayerController>()->JumpForce;
    const engine::Vec2 ground = object("Ground").position();
    const float clamp = PlayerController::Instance->Clamp_X;
    engine->scenes().loadScene(0);
    frames(1);
    APIManager::isTutorial = false;
    engine->scenes().loadScene(2);
    frames(2);
    EXPECT_EQ(object("Ball").getComponent<engine::RigidBody>()->gravityScale(), gravity);
    EXPECT_EQ(object("Player").getComponent<PlayerController>()->JumpForce, jump);
    EXPECT_EQ(object("Ground").position().y, ground.y);
    EXPECT_FLOAT_EQ(manager().Height, 5.0f);
    // The height of 5 times the aspect ratio of a 1280 by 720 screen, about 8.89.
    EXPECT_FLOAT_EQ(manager().Width, 5.0f * 1280.0f / 720.0f);
    EXPECT_EQ(PlayerController::Instance->Clamp_X, clamp) << "the footballer reads the tutorial's field";
}

}  // namespace
