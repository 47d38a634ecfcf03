/*
 * Plays whole games through the real game scene, frame by frame, and checks the clock, the panels
 * and the stored results. A typical test writes settings to storage, starts a scene, steps frames
 * until the wanted state appears, then acts through the ball, the input or the UIManager. Settings
 * go into storage before the start, because the scene picks them up as it loads. A game is ended
 * by throwing the ball at the ground, or kept alive by making the ball kinematic or putting it
 * back in the air. The tests reach the game through static instances and static state, so what
 * they read belongs to the scene loaded last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameTimeText.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

class GameFlow : public GameSceneFixture {
  protected:
    // Looks the instance up on each call, so a call made after a scene load reads the manager that
    // is current then. It needs a loaded game scene, since the pointer is dereferenced unchecked.
    UIManager& ui() { return *UIManager::Instance; }
    std::string text(const char* name) { return object(name).getComponent<engine::Text>()->text(); }
    /// Drops the ball straight onto the ground, away from the footballer.
    void dropBallOnGround() {
        // Width is half the field, measured from the centre. With a Width of 10 the ball starts at
        // x = 9 and the footballer is moved to x = -8.5 at its present height, so the ball cannot
        // land on it. The downward speed of 10 makes the fall short enough for the two-second
        // waits in the tests.
        Ball::Instance->rb->setPosition({GameManager::Instance->Width - 1.0f, -4.0f});
        Ball::Instance->rb->setVelocity({0.0f, -10.0f});
        PlayerController::Instance->rb->setPosition(
            {-GameManager::Instance->Width + 1.5f, PlayerController::Instance->gameObject().position().y});
    }
    // Goes through scene 0 first and sets the boosters between the two scenes, because the game
    // scene takes them into account while it sets itself up. Setting them after the load would
    // leave this game without them. A booster of 0 stands for none.
    void startCompetitive(int booster1, int booster2) {
        store("GameType", "Competitive");
        start(0);
        APIManager::locItem1 = booster1;
        APIManager::locItem2 = booster2;
        engine->scenes().loadScene(1);
        frames(1);
    }
};

}  // namespace

TEST_F(GameFlow, StartCounterCountsThreeTwoOneThenTheBallFliesAndTheClockRuns) {
    start();
    // The counter reads 4 before any frame has run; the first frame takes it to 3, and from there
    // it drops once a second.
    EXPECT_EQ(text("GameStartCounterTxt"), "4");
    frames(1);
    EXPECT_EQ(text("GameStartCounterTxt"), "3");
    seconds(1.0f);
    EXPECT_EQ(text("GameStartCounterTxt"), "2");
    seconds(1.0f);
    EXPECT_EQ(text("GameStartCounterTxt"), "1");
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::STARTCOUNTER);
    // The last step takes one second, so 1.1 s leaves a small margin for the frame on which the
    // state changes.
    ASSERT_TRUE(runUntilState("PLAY", 1.1f));
    EXPECT_FALSE(object("GameStartCounterUI").activeSelf());
    frames(2);
    EXPECT_GT(Ball::Instance->rb->velocity().y, 0.0f) << "launched upward";
    seconds(1.0f);
    // The two frames above are already on the clock. At 60 frames a second that makes about 1.033
    // s, which is inside the tolerance of 0.05.
    EXPECT_NEAR(ui().GameTime, 1.0f, 0.05f);
    EXPECT_EQ(text("TimerTxt"), ui().TimeFormate(ui().GameTime));
}

TEST_F(GameFlow, DoubleScoreBoosterRunsTheClockTwiceAsFast) {
    // Booster 14 in the first slot gives a score multiplier of 2.
    startCompetitive(14, 0);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    Ball::Instance->rb->setKinematic(true);  // keep the game going
    const float before = ui().GameTime;
    seconds(2.0f);
    // Two seconds of play at double speed add 4 to the clock. The difference is measured so that
    // time counted before the ball was held does not matter.
    EXPECT_NEAR(ui().GameTime - before, 4.0f, 0.05f);
}

TEST_F(GameFlow, PracticeGameOverShowsTheTimeBeatsTheBestTimeAndLeavesAPendingResultAsPlayed) {
    // Half a second is less than the roughly one second played below, so this game must replace
    // it.
    store("PracticeBestTime", "0.5");
    // A result from an earlier game that is still waiting in storage. A practice game over must
    // leave each of these entries untouched, or that result would be lost.
    const std::map<std::string, std::string> pending = {{"status", "1"},
                                                        {"score_id", "77"},
                                                        {"Hours", "0"},
                                                        {"Minutes", "3"},
                                                        {"Seconds", "42"},
                                                        {"MilliSeconds", "120"},
                                                        {"startTime", "2026-12-24 04:00:00"},
                                                        {"endTime", "2026-12-24 04:03:42"}};
    for (const auto& [key, value] : pending) store(key, value);
    start();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    seconds(1.0f);
    dropBallOnGround();
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    const float gameTime = ui().GameTime;
    EXPECT_TRUE(object("GameOverUI").activeSelf());
    EXPECT_FALSE(object("TimerUI").activeSelf());
    EXPECT_FALSE(object("ControllerUI").activeSelf());
    EXPECT_TRUE(object("GameRestartBtn").activeSelf());
    // The home button sits to the side to make room for the restart button; a competitive game,
    // which hides restart, puts it at 0.
    EXPECT_FLOAT_EQ(object("GameOverHomeBtn").getComponent<engine::RectTransform>()->anchoredPosition().x,
                    200.0f);
    EXPECT_EQ(text("GameOverTimeTxt"), gameOverText(GameTimeParts::of(gameTime)));
    // Best times are stored as text, so the expected value goes through the same formatting before
    // it is compared.
    EXPECT_EQ(SuperSecured::GetString("PracticeBestTime", ""), SuperSecured::FormatF3(gameTime));
    for (const auto& [key, value] : pending) EXPECT_EQ(SuperSecured::GetString(key, ""), value) << key;
    // The copies held in memory must keep the waiting 42 s and 120 ms too, instead of taking over
    // the time of this practice game.
    EXPECT_EQ(APIManager::locSec, 42);
    EXPECT_EQ(APIManager::locmiliSec, 120);

    // This has to be read before another frame runs, because the growing animation starts from
    // here and is finished 0.4 s later.
    EXPECT_FLOAT_EQ(object("GameOverPopUp").local().scale.x, 0.0f) << "the pop-up grows from nothing";
    seconds(0.4f);
    EXPECT_FLOAT_EQ(object("GameOverPopUp").local().scale.x, 1.0f);
    EXPECT_EQ(Ball::Instance->rb->velocity(), engine::Vec2{}) << "the ball is held after game over";
}

TEST_F(GameFlow, GameOverShowsTheBestTimeBesideThisOneOnThePopUpAndOverTheAds) {
    struct Case {
        const char* storedBest;
        bool newBest;
    };
    // A game of about one second beats 0.5 but not 999.250. The latter is 16 minutes (960 s), 39 s
    // and 250 ms, hence the text 00:16:39:250 below.
    for (const Case& c : {Case{"0.5", true}, Case{"999.250", false}}) {
        SCOPED_TRACE(c.storedBest);
        store("PracticeBestTime", c.storedBest);
        start();
        ASSERT_TRUE(runUntilState("PLAY", 5.0f));
        seconds(1.0f);
        dropBallOnGround();
        ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
        const std::string best = c.newBest ? "New best!" : "Best 00:16:39:250";
        EXPECT_EQ(text("GameOverBestTxt"), best);
        EXPECT_EQ(text("adResultTxt"),
                  "Your time " + clockText(GameTimeParts::of(ui().GameTime)) + "\n" + best);
        EXPECT_EQ(text("GameOverRatingTxt"), "") << "no rating for a practice game";
        // Rebuilds the fixture by hand so the second case starts without the first one's game. The
        // last SetUp is matched by the TearDown the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(GameFlow, BestTimeIsReplacedOnlyByALongerGame) {
    // Far longer than this game can last, as the ball is dropped the moment play begins. The
    // stored text must come back unchanged.
    store("PracticeBestTime", "999.000");
    start();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    dropBallOnGround();
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    EXPECT_EQ(SuperSecured::GetString("PracticeBestTime", ""), "999.000");
}

TEST_F(GameFlow, CompetitiveGameOverHidesRestartCentresHomeAndKeepsItsOwnBestTime) {
    startCompetitive(0, 0);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    // Puts some time on the clock, so that the stored best time is clearly above zero.
    seconds(0.5f);
    dropBallOnGround();
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    EXPECT_FALSE(object("GameRestartBtn").activeSelf());
    EXPECT_FLOAT_EQ(object("GameOverHomeBtn").getComponent<engine::RectTransform>()->anchoredPosition().x,
                    0.0f);
    // Each game type has its own key. Nothing was stored beforehand, so the practice time still
    // reads as the fallback 0.
    EXPECT_GT(SuperSecured::GetFloat("CompetitiveBestTime", 0.0f), 0.0f);
    EXPECT_EQ(SuperSecured::GetFloat("PracticeBestTime", 0.0f), 0.0f);
}

TEST_F(GameFlow, ReviveBoosterTurnsTheFirstGameOverIntoANewCounterAndTheClockGoesOn) {
    // Booster 16 in the second slot is the revive.
    startCompetitive(0, 16);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    seconds(1.0f);
    dropBallOnGround();
    // The same fall that ends other games leads back to the counter here, without the game-over
    // panel.
    ASSERT_TRUE(runUntilState("STARTCOUNTER", 2.0f));
    const float before = ui().TimeBeforeRevive;
    EXPECT_GT(before, 0.9f);
    EXPECT_TRUE(ui().IsRevived);
    EXPECT_FALSE(object("GameOverUI").activeSelf());
    // The ball is parked above the footballer and held there, so it cannot fall while the counter
    // runs.
    EXPECT_TRUE(Ball::Instance->rb->isKinematic());
    EXPECT_FLOAT_EQ(Ball::Instance->gameObject().position().y, 3.0f);
    EXPECT_FLOAT_EQ(Ball::Instance->gameObject().position().x,
                    PlayerController::Instance->gameObject().position().x);

    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    seconds(0.5f);
    // The clock resumes from the time saved at the revive: with 1.0 s saved and half a second
    // played, it shows about 1.5 s.
    EXPECT_NEAR(ui().GameTime, before + 0.5f, 0.05f);
    // The revive is used up, so a second fall ends the game for good.
    dropBallOnGround();
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    EXPECT_TRUE(object("GameOverUI").activeSelf());
}

TEST_F(GameFlow, CompetitiveGameInTheBackgroundStoresTheTimeSoFarAndClearsItOnReturn) {
    startCompetitive(0, 0);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    // Play until the clock shows 42 s, without letting the ball fall.
    while (ui().GameTime < 42.0f) {
        // Putting the ball back each frame with no speed cancels the fall gathered since the last
        // one, while the game itself runs normally.
        Ball::Instance->rb->setPosition({0.0f, 2.0f});
        Ball::Instance->rb->setVelocity({0.0f, 0.0f});
        frames(1);
    }
    engine->notifyFocus(false);
    // The loop stops on the first frame at or past 42 s, so the whole seconds are still 42.
    EXPECT_EQ(SuperSecured::GetInt("Seconds", -1), 42);
    // The fallback equals the marker for a cleared entry, so this fails both when nothing was
    // written and when the entry is still cleared.
    EXPECT_NE(SuperSecured::GetString("endTime", "testEnd"), "testEnd");
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    const float frozen = ui().GameTime;
    // Two seconds' worth of frames with a time scale of 0; the clock must not move at all, hence
    // the exact comparison.
    frames(120);
    EXPECT_EQ(ui().GameTime, frozen);

    engine->notifyFocus(true);
    // Coming back means the game was not abandoned, so the stored time returns to zero and both
    // timestamps to their cleared markers.
    EXPECT_EQ(SuperSecured::GetInt("Seconds", -1), 0);
    EXPECT_EQ(SuperSecured::GetString("startTime", ""), "testStart");
    EXPECT_EQ(SuperSecured::GetString("endTime", ""), "testEnd");
    frames(60);
    EXPECT_EQ(ui().GameTime, frozen) << "the game waits on its pause panel";
    ui().ResumeBtn();
    frames(30);
    EXPECT_NEAR(ui().GameTime, frozen + 0.5f, 0.05f);
}

TEST_F(GameFlow, PracticeGameInTheBackgroundOnlyFreezes) {
    start();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    engine->notifyPause(true);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // Getting the fallback back shows that no timestamp was written; storing the time so far
    // belongs to competitive games.
    EXPECT_EQ(SuperSecured::GetString("endTime", "none"), "none");
    engine->notifyPause(false);
    EXPECT_EQ(SuperSecured::GetString("startTime", "none"), "none");
    EXPECT_TRUE(object("PauseUI").activeSelf());
    ui().ResumeBtn();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(GameFlow, EachWayOfPausingHoldsTheGameWhereItStandsUntilResume) {
    struct Case {
        const char* how;
        // Must be the text stateName gives for the state, since it is compared with that after
        // resuming.
        const char* during;
        std::function<void(GameFlow&)> pause;
    };
    const Case cases[] = {
        {"Escape", "PLAY", [](GameFlow& t) { t.engine->input().pressBack(); }},
        {"P", "PLAY", [](GameFlow& t) { t.engine->input().pressKey(engine::Input::Key::Pause); }},
        {"pause button", "PLAY", [](GameFlow&) { UIManager::Instance->PauseBtn(); }},
        {"focus lost and back", "PLAY",
         [](GameFlow& t) {
             // One frame runs between losing and regaining focus, so the game really spends a
             // frame in the background.
             t.engine->notifyFocus(false);
             t.frames(1);
             t.engine->notifyFocus(true);
         }},
        {"P", "STARTCOUNTER", [](GameFlow& t) { t.engine->input().pressKey(engine::Input::Key::Pause); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " during " + c.during);
        start();
        // A fresh game already begins in STARTCOUNTER, so that case needs no waiting.
        if (std::string(c.during) == "PLAY") {
            ASSERT_TRUE(runUntilState("PLAY", 5.0f));
        }
        seconds(0.5f);
        c.pause(*this);
        frames(1);
        EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::PAUSE);
        EXPECT_TRUE(object("PauseUI").activeInHierarchy());
        // Clock, ball and counter are all recorded, because a pause during play would show in the
        // first two and a pause during the countdown in the third.
        const float clock = ui().GameTime;
        const engine::Vec2 ball = Ball::Instance->gameObject().position();
        const std::string counter = text("GameStartCounterTxt");
        seconds(2.0f);
        EXPECT_EQ(ui().GameTime, clock);
        EXPECT_EQ(Ball::Instance->gameObject().position(), ball);
        EXPECT_EQ(text("GameStartCounterTxt"), counter);

        engine->input().pressKey(engine::Input::Key::Pause);  // P again resumes
        frames(1);
        // Resuming must return to the state that was interrupted: a paused countdown goes on
        // counting and does not jump into play.
        EXPECT_STREQ(GameManager::stateName(GameManager::CurrentGameState), c.during);
        EXPECT_FALSE(object("PauseUI").activeSelf());
        EXPECT_EQ(engine->time().timeScale, 1.0f);
    }
}

TEST_F(GameFlow, HomeFromThePauseLeavesAPracticeGameAtOnceWithTheGameRunningAgain) {
    start();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    ui().PauseBtn();
    ui().PauseHomeBtn();
    frames(1);
    EXPECT_EQ(engine->scenes().activeIndex(), 0);
    // The pause set the time scale to 0. It has to be back at 1 here, or the home scene would
    // stand still.
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(GameFlow, HomeFromThePauseOfACompetitiveGameAsksThenEndsItWithTheTimeSoFarAndNoRevive) {
    // The revive booster is taken along on purpose: ending the game from the pause must not
    // trigger it.
    startCompetitive(0, 16);
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    Ball::Instance->rb->setKinematic(true);  // keep the game going
    seconds(3.0f);
    ui().PauseBtn();
    ui().PauseHomeBtn();
    ASSERT_TRUE(object("EndGameConfirmUI").activeInHierarchy());
    // The question quotes the time played so far, in the same form as the clock.
    EXPECT_NE(text("EndGameConfirmTxt").find(clockText(GameTimeParts::of(ui().GameTime))), std::string::npos);
    EXPECT_EQ(engine->scenes().activeIndex(), 1) << "nothing ends before the answer";

    engine->input().pressBack();  // Escape steps back from the question only
    frames(1);
    EXPECT_FALSE(object("EndGameConfirmUI").activeSelf());
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::PAUSE);

    // Taken while paused, so the clock cannot move on before the game is ended and the stored
    // parts can be compared exactly.
    const float soFar = ui().GameTime;
    ui().PauseHomeBtn();
    ui().EndGameBtn();
    frames(1);
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::GAMEOVER);
    EXPECT_FALSE(ui().IsRevived) << "a game ended from the pause is not revived";
    EXPECT_TRUE(object("GameOverUI").activeSelf());
    EXPECT_FALSE(object("PauseUI").activeSelf());
    EXPECT_EQ(SuperSecured::GetInt("Seconds", -1), GameTimeParts::of(soFar).seconds);
    EXPECT_EQ(SuperSecured::GetInt("MilliSeconds", -1), GameTimeParts::of(soFar).milliseconds);
    EXPECT_NE(SuperSecured::GetString("endTime", "testEnd"), "testEnd");
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(GameFlow, NothingPausesOnceTheGameIsOver) {
    start();
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    dropBallOnGround();
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    engine->input().pressKey(engine::Input::Key::Pause);
    frames(1);
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::GAMEOVER);
    EXPECT_FALSE(object("PauseUI").activeInHierarchy());
    // Losing and regaining focus would freeze a running game, but here the time scale has to stay
    // at 1.
    engine->notifyFocus(false);
    engine->notifyFocus(true);
    EXPECT_EQ(engine->time().timeScale, 1.0f) << "the game-over screen simply goes on";
}

TEST_F(GameFlow, HomeButtonClearsBothBoostersAndLoadsHome) {
    startCompetitive(15, 16);
    ui().HomeBtn();
    // The boosters are cleared within the call itself; the scene change is checked one frame
    // later.
    EXPECT_EQ(APIManager::locItem1, 0);
    EXPECT_EQ(APIManager::locItem2, 0);
    frames(1);
    EXPECT_EQ(engine->scenes().activeIndex(), 0);
}

TEST_F(GameFlow, RestartButtonLoadsTheGameSceneAnew) {
    start();
    // A value the new game could not reach by itself, so reading 0 afterwards proves that the old
    // clock was not carried over.
    ui().GameTime = 99.0f;
    ui().RestartBtn();
    frames(1);
    EXPECT_EQ(engine->scenes().activeIndex(), 1);
    EXPECT_EQ(ui().GameTime, 0.0f) << "a new game";
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::STARTCOUNTER);
}
