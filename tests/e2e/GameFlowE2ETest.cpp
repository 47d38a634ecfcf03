/*
 * Plays whole games through a DrivenGame, which takes JSON commands and answers in JSON, and
 * checks the clock, the stored preferences and the objects on screen. Most tests launch a game,
 * may switch it to competitive, wait for the PLAY state and then keep the ball up for a chosen
 * number of frames or drop it. Time is counted in frames, 60 to the second, so the expected clock
 * values follow from the frame counts. The replay test instead plays a fixed script and compares
 * its states with those the replay program reports.
 */
#include <gtest/gtest.h>

#include "support/DrivenGame.h"
#include "support/ReplayProgram.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

class GameFlowE2E : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so tests share no stored data, while launches
    // within one test do. The games are locals of the test body and are gone before the folder is.
    TempFolder folder;

    std::unique_ptr<DrivenGame> launch(std::uint64_t seed = 5) {
        return std::make_unique<DrivenGame>(std::vector<std::string>{
            "--data-dir", folder.path().string(), "--seed", std::to_string(seed), "--scene", "1"});
    }
    // ASSERT_TRUE needs a void function, and a failure returns from this helper only, not from the
    // test that called it.
    static void untilPlaying(DrivenGame& game) {
        ASSERT_TRUE(
            game.ok({{"cmd", "until"}, {"cond", {{"game_state", "PLAY"}}}, {"max_seconds", 10}})["met"]
                .get<bool>());
    }
    /// Plays `frames` frames with the ball put back above the middle every second, so the game goes on.
    static void keepBallUp(DrivenGame& game, long frames) {
        // The last round is cut to what is left: 3930 frames make 65 rounds of 60 and one of 30.
        // The ball is reset before the step, so each round starts from rest at the same point.
        for (long done = 0; done < frames; done += 60) {
            game.ok(
                {{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 2.0}}, {"velocity", {0.0, 0.0}}});
            game.ok({{"cmd", "step"}, {"frames", std::min<long>(60, frames - done)}});
        }
    }
    static void dropBall(DrivenGame& game) {
        // Width reaches from the middle to a side edge and depends on the window's shape, so it is
        // asked for. The player goes to the far left and the ball to the far right, low and
        // already falling, out of the player's reach.
        const float width = game.ok({{"cmd", "state"}})["Width"];
        game.ok({{"cmd", "set"}, {"name", "Players[0]"}, {"position", {-width + 1.5f, -2.7f}}});
        game.ok({{"cmd", "set"},
                 {"name", "Balls[0]"},
                 {"position", {width - 1.0f, -4.2f}},
                 {"velocity", {0.0, -10.0}}});
    }
    static std::string text(DrivenGame& game, const char* name) {
        return game.ok({{"cmd", "get"}, {"name", name}})["text"].get<std::string>();
    }
    // launch has already opened scene 1, so it is loaded again once the game type and boosters are
    // set. Callers then need untilPlaying before they move the ball.
    static void competitive(DrivenGame& game, int booster1, int booster2) {
        game.ok({{"cmd", "prefs"}, {"set", {{"GameType", "Competitive"}}}});
        game.ok({{"cmd", "login"}, {"set", {{"locItem1", booster1}, {"locItem2", booster2}}}});
        game.ok({{"cmd", "load"}, {"scene", 1}});
    }
};

/// The state of play in one frame, as the driver and the replay program both report it.
Json playState(const Json& state) {
    // Of the player only the position is kept, while the ball is compared with all its fields. The
    // keys must be present in both reports, as operator[] on a const Json cannot add a missing
    // one.
    return {{"game_state", state["game_state"]},
            {"GameTime", state["GameTime"]},
            {"ball", state["ball"]},
            {"player", {{"position", state["player"]["position"]}}}};
}

/// One scripted competitive game, frame by frame until it ends: the state of play after each frame.
std::vector<Json> scriptedGame(DrivenGame& game, int booster1, int booster2) {
    game.ok({{"cmd", "prefs"}, {"set", {{"GameType", "Competitive"}}}});
    game.ok({{"cmd", "login"}, {"set", {{"locItem1", booster1}, {"locItem2", booster2}}}});
    game.ok({{"cmd", "load"}, {"scene", 1}});  // built at the end of this frame; recorded from the next
    std::vector<Json> states;
    // Steps a single frame at a time, because a longer step would leave only its last state to
    // record.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            game.ok({{"cmd", "step"}, {"frames", 1}});
            states.push_back(playState(game.ok({{"cmd", "state"}})));
        }
    };
    // Each entry is a command and the number of frames to run after it. With 0 frames the next
    // command acts before the same frame: Jump is held for 5 frames, then released together with
    // the change of axis to -1. The entries add up to 295 recorded frames.
    const std::pair<Json, int> script[] = {
        {{{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0.6}}, 200},
        {{{"cmd", "button"}, {"name", "Jump"}, {"down", true}}, 5},
        {{{"cmd", "button"}, {"name", "Jump"}, {"down", false}}, 0},
        {{{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -1}}, 90},
        {{{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0}}, 0},
    };
    for (const auto& [command, after] : script) {
        game.ok(command);
        frames(after);
    }
    // The script has already recorded frames, so back() is valid here. The limit of 36000 frames,
    // 10 minutes of play, stops the loop for a game that does not end; the caller checks the last
    // state.
    for (int i = 0; i < 36000 && states.back()["game_state"] != "GAMEOVER"; ++i) frames(1);
    return states;
}

}  // namespace

TEST_F(GameFlowE2E, ARecordedGameReplaysInAnotherProcessFrameForFrame) {
    // Both rounds use the fixture's one folder, so the second game starts on the data the first
    // one left.
    for (const auto& [booster1, booster2] : {std::pair{0, 0}, std::pair{15, 16}}) {
        SCOPED_TRACE(testing::Message() << booster1 << " " << booster2);
        auto game = launch(11);
        const std::vector<Json> played = scriptedGame(*game, booster1, booster2);
        ASSERT_EQ(played.back()["game_state"], "GAMEOVER");
        const std::string record = game->ok({{"cmd", "prefs"}})["prefs"]["replay"];

        std::vector<Json> replayed = runReplayProgram(record, true);
        ASSERT_FALSE(replayed.empty());
        // The last entry is a summary and not a frame, so it is copied and removed before the
        // counts are compared. Equal sizes also keep the index below within both vectors.
        const Json verdict = replayed.back();
        replayed.pop_back();
        ASSERT_EQ(replayed.size(), played.size()) << "every frame of the game is in its record";
        for (std::size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(playState(replayed[i]), played[i]) << "frame " << i;
        EXPECT_TRUE(verdict["ended"].get<bool>());
        EXPECT_EQ(verdict["game_time"], played.back()["GameTime"]);
        EXPECT_GT(verdict["game_time"].get<float>(), 0.0f);
    }
}

TEST_F(GameFlowE2E, ClockTextsOverAMinuteAndOverAnHour) {
    auto game = launch();
    untilPlaying(*game);
    keepBallUp(*game, 3930);  // 65.5 s
    EXPECT_EQ(text(*game, "TimerTxt"), "00:01:05:500");
    // The clock already holds 3930 frames, so only the rest is played. In all 223395 / 60 =
    // 3723.25 s, which is 3600 + 120 + 3.25.
    keepBallUp(*game, 223395 - 3930);  // 1 h 2 min 3.25 s
    EXPECT_EQ(text(*game, "TimerTxt"), "01:02:03:250");
}

TEST_F(GameFlowE2E, QuarterSecondGameShowsOnlyMilliseconds) {
    auto game = launch();
    untilPlaying(*game);
    // 15 frames are 15 / 60 = 0.25 s. The exact texts expected below leave no room for another
    // counted frame while the ball drops.
    game->ok({{"cmd", "step"}, {"frames", 15}});
    dropBall(*game);
    ASSERT_TRUE(
        game->ok({{"cmd", "until"}, {"cond", {{"game_state", "GAMEOVER"}}}, {"max_seconds", 1}})["met"]
            .get<bool>());
    EXPECT_EQ(text(*game, "GameOverTimeTxt"), "250 MilliSeconds");
    EXPECT_TRUE(game->ok({{"cmd", "get"}, {"name", "GameOverUI"}})["visible"].get<bool>());
    const Json prefs = game->ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_FALSE(prefs.contains("MilliSeconds")) << "practice leaves the competitive result alone";
    EXPECT_EQ(prefs["PracticeBestTime"], "0.250");
}

TEST_F(GameFlowE2E, DoubleScoreBoosterDoublesTheClock) {
    auto game = launch();
    competitive(*game, 14, 0);
    untilPlaying(*game);
    // The starting value is subtracted so that time already on the clock does not matter. 300
    // frames are 5 s, which count double and give 10.
    const float start = game->ok({{"cmd", "state"}})["GameTime"];
    keepBallUp(*game, 300);
    EXPECT_NEAR(game->ok({{"cmd", "state"}})["GameTime"].get<float>() - start, 10.0f, 0.05f);
    EXPECT_EQ(game->ok({{"cmd", "state"}})["ScoreMultiplier"], 2);
}

TEST_F(GameFlowE2E, CompetitiveGameSentToTheBackgroundAtFortyTwoSeconds) {
    auto game = launch();
    competitive(*game, 0, 0);
    untilPlaying(*game);
    // 2526 frames are 42.1 s; the 6 extra frames keep the stored whole seconds clear of the step
    // from 41 to 42.
    keepBallUp(*game, 42 * 60 + 6);
    game->ok({{"cmd", "focus"}, {"value", false}});
    Json prefs = game->ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["Seconds"], "42");
    EXPECT_NE(prefs["endTime"], "testEnd");
    const float frozen = game->ok({{"cmd", "state"}})["GameTime"];
    game->ok({{"cmd", "step"}, {"frames", 120}});
    EXPECT_EQ(game->ok({{"cmd", "state"}})["GameTime"].get<float>(), frozen)
        << "the clock stands still meanwhile";

    game->ok({{"cmd", "focus"}, {"value", true}});
    // The earlier Json is a snapshot, so the preferences are fetched again to see what regaining
    // the focus changed.
    prefs = game->ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["Seconds"], "0");
    EXPECT_EQ(prefs["startTime"], "testStart");
    EXPECT_EQ(prefs["endTime"], "testEnd");
    game->ok({{"cmd", "step"}, {"frames", 30}});
    EXPECT_EQ(game->ok({{"cmd", "state"}})["game_state"], "PAUSE") << "the game waits for the player";
    // The 30 frames before the tap passed in PAUSE and add nothing. Only the 30 after it count, 30
    // / 60 = 0.5 s.
    game->ok({{"cmd", "tap"}, {"name", "ResumeBtn"}});
    game->ok({{"cmd", "step"}, {"frames", 30}});
    EXPECT_NEAR(game->ok({{"cmd", "state"}})["GameTime"].get<float>(), frozen + 0.5f, 0.05f)
        << "and goes on from there";
    const Json log = game->ok({{"cmd", "log"}})["lines"];
    EXPECT_NE(log.dump().find("Game paused"), std::string::npos);
}

TEST_F(GameFlowE2E, ReviveRestartsTheCounterWithTheBallAboveTheFootballer) {
    auto game = launch();
    competitive(*game, 0, 16);
    untilPlaying(*game);
    keepBallUp(*game, 120);
    dropBall(*game);
    ASSERT_TRUE(
        game->ok({{"cmd", "until"}, {"cond", {{"game_state", "STARTCOUNTER"}}}, {"max_seconds", 1}})["met"]
            .get<bool>());
    // The first drop leads back to the counter instead of GAMEOVER. dropBall left the player near
    // the left edge, so equal x values show that the ball was moved to the player and not to the
    // middle.
    Json state = game->ok({{"cmd", "state"}});
    const float before = state["GameTime"];
    EXPECT_FLOAT_EQ(state["ball"]["position"][0].get<float>(), state["player"]["position"][0].get<float>());
    EXPECT_FLOAT_EQ(state["ball"]["position"][1].get<float>(), 3.0f);
    EXPECT_TRUE(game->ok({{"cmd", "get"}, {"name", "GameStartCounterUI"}})["visible"].get<bool>());
    EXPECT_FALSE(game->ok({{"cmd", "get"}, {"name", "GameOverUI"}})["visible"].get<bool>());

    untilPlaying(*game);
    // 60 frames add one second to the value from before the revive, so the clock goes on instead
    // of starting over. The next drop then does end the game.
    keepBallUp(*game, 60);
    EXPECT_NEAR(game->ok({{"cmd", "state"}})["GameTime"].get<float>(), before + 1.0f, 0.05f);
    dropBall(*game);
    ASSERT_TRUE(
        game->ok({{"cmd", "until"}, {"cond", {{"game_state", "GAMEOVER"}}}, {"max_seconds", 1}})["met"]
            .get<bool>());
    EXPECT_FALSE(game->ok({{"cmd", "get"}, {"name", "GameRestartBtn"}})["visible"].get<bool>());
}

TEST_F(GameFlowE2E, RestartAfterGameOverStartsANewGame) {
    auto game = launch();
    untilPlaying(*game);
    dropBall(*game);
    game->ok({{"cmd", "until"}, {"cond", {{"visible", "GameRestartBtn"}}}, {"max_seconds", 2}});
    game->ok({{"cmd", "step"}, {"frames", 30}});  // the pop-up grows in
    game->ok({{"cmd", "tap"}, {"name", "GameRestartBtn"}});
    // One frame lets the game handle the tap, and the state is read before the new clock has
    // started to run.
    game->ok({{"cmd", "step"}, {"frames", 1}});
    const Json state = game->ok({{"cmd", "state"}});
    EXPECT_EQ(state["game_state"], "STARTCOUNTER");
    EXPECT_EQ(state["GameTime"], 0.0);
    const Json sounds = game->ok({{"cmd", "sounds"}})["sounds"];
    EXPECT_NE(sounds.dump().find("click"), std::string::npos);
}
