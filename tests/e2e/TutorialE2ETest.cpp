/*
 * Plays the tutorial from the home menu through its pages and countdown to a game over, then
 * returns home. The preferences and login state are captured before the tutorial begins and
 * compared afterwards, which shows that a tutorial round records no result. The clock and
 * game-over texts are checked against a separate calculation from the game time the driver
 * reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

// Pads 7 to "07" and leaves 42 as it is.
std::string twoDigits(int value) { return std::string(value < 10 ? "0" : "").append(std::to_string(value)); }

/// The clock and game-over texts a player reads for `time`, worked out here from the rules of the clock.
struct ExpectedTexts {
    std::string clock;
    std::string gameOver;
};

// For 65.25 the parts are m = 1, s = 5 and ms = 250, which gives "00:01:05:250" and "1 Minutes\n5
// Seconds\n250 MilliSeconds".
ExpectedTexts textsFor(float time) {
    // The product is narrowed to float before truncation, and that can change the digit: 3.3f is
    // slightly below 3.3, yet its product rounds to 3300 and gives 300, where truncating the
    // double would give 299.
    const int ms =
        static_cast<int>(std::trunc(static_cast<float>(static_cast<double>(time) * 1000.0))) % 1000;
    const int s = static_cast<int>(std::trunc(time)) % 60;
    const int m = static_cast<int>(std::trunc(static_cast<float>(static_cast<double>(time) / 60.0))) % 60;
    const std::string millis = std::string(ms < 10 ? "00" : ms < 100 ? "0" : "").append(std::to_string(ms));
    std::string gameOver = std::to_string(ms) + " MilliSeconds";
    // Lines are put in front, smallest unit first. Zero seconds are left out unless there are
    // minutes: 60.5 gives "1 Minutes\n0 Seconds\n500 MilliSeconds".
    if (s > 0 || m > 0) gameOver = std::to_string(s) + " Seconds\n" + gameOver;
    if (m > 0) gameOver = std::to_string(m) + " Minutes\n" + gameOver;
    // The hours are fixed at 00 and the minutes wrap at 60, so 3600 seconds would read as zero.
    return {"00:" + twoDigits(m) + ":" + twoDigits(s) + ":" + millis, gameOver};
}

bool visible(DrivenGame& game, const std::string& name) {
    return game.ok({{"cmd", "get"}, {"name", name}})["visible"].get<bool>();
}

}  // namespace

TEST(TutorialE2E, FromTheHomeMenuThroughThePagesToAGameOverWithNothingStoredThenBackHome) {
    TempFolder folder;
    DrivenGame game({"--data-dir", folder.path().string(), "--seed", "5", "--set", "device.id=e2e-device"});
    // A logged-in player with a stored result and best time, on the main menu.
    game.ok({{"cmd", "prefs"},
             {"set",
              {{"login", "1"},
               {"Hours", "0"},
               {"Seconds", "42"},
               {"PracticeBestTime", "12.500"},
               {"endTime", "x"}}}});
    // Loaded after the preferences are written, so the home scene starts with the logged-in state.
    game.ok({{"cmd", "load"}, {"scene", 0}});
    game.ok({{"cmd", "step"}, {"frames", 2}});
    // Captured after two frames of the home scene, so anything the scene writes at its start does
    // not count as stored by the tutorial.
    const Json before = game.ok({{"cmd", "prefs"}})["prefs"];
    const Json loginBefore = game.ok({{"cmd", "state"}})["login"];

    game.ok({{"cmd", "tap"}, {"name", "TutorialBtn(true)"}});
    game.ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(game.ok({{"cmd", "state"}})["login"]["isTutorial"], true);
    EXPECT_EQ(game.ok({{"cmd", "state"}})["tutorial_state"], "PAUSE");
    EXPECT_FALSE(visible(game, "PreviousTutorialBtn"));
    // Pages count from 1 and the images from 0, so page 2 must show TutorialImgs[1]; four taps
    // lead to page 5, the last one.
    for (int page = 2; page <= 5; ++page) {
        game.ok({{"cmd", "tap"}, {"name", "NextTutorialBtn"}});
        game.ok({{"cmd", "step"}, {"seconds", 0.6}});
        EXPECT_EQ(game.ok({{"cmd", "state"}})["TutorialIndex"], page);
        EXPECT_TRUE(visible(game, "TutorialImgs[" + std::to_string(page - 1) + "]"));
    }
    EXPECT_FALSE(visible(game, "NextTutorialBtn"));
    EXPECT_FALSE(visible(game, "TutorialImgs[0]")) << "the first page has slid away";
    game.ok({{"cmd", "tap"}, {"name", "TutorialDemoBtn"}});
    EXPECT_FALSE(visible(game, "TutorialUI"));
    EXPECT_EQ(game.ok({{"cmd", "state"}})["tutorial_state"], "STARTCOUNTER");
    ASSERT_TRUE(game.ok({{"cmd", "until"}, {"cond", {{"game_state", "PLAY"}}}, {"max_seconds", 4}})["met"]);

    // Hold the ball away from the footballer for a few seconds, then let it fall to the ground.
    const float width = game.ok({{"cmd", "state"}})["Width"];
    // Putting the ball back at rest each second keeps the round going for three seconds, which the
    // check for a time above 3.0 relies on.
    for (int i = 0; i < 3; ++i) {
        game.ok({{"cmd", "set"}, {"name", "Ball"}, {"position", {width - 1.0f, 4.0f}}, {"velocity", {0, 0}}});
        game.ok({{"cmd", "step"}, {"seconds", 1.0}});
    }
    ASSERT_TRUE(
        game.ok({{"cmd", "until"}, {"cond", {{"game_state", "GAMEOVER"}}}, {"max_seconds", 5}})["met"]);

    const Json state = game.ok({{"cmd", "state"}});
    const Json sounds = game.ok({{"cmd", "sounds"}})["sounds"];
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const Json& sound) {
        // The volume is compared with a tolerance, since 0.4 has no exact binary value.
        return sound["clip"] == "gameOver" && std::fabs(sound["volume"].get<double>() - 0.4) < 1e-6;
    })) << sounds.dump();
    const float time = state["GameTime"];
    EXPECT_GT(time, 3.0f);
    const ExpectedTexts expected = textsFor(time);
    // The texts are read after the state was captured, so they match only if the clock stands
    // still once the game is over.
    EXPECT_EQ(game.ok({{"cmd", "get"}, {"name", "TimerTxt"}})["text"], expected.clock);
    EXPECT_EQ(game.ok({{"cmd", "get"}, {"name", "GameOverTimeTxt"}})["text"], expected.gameOver);
    EXPECT_FALSE(visible(game, "TimerUI"));
    EXPECT_FALSE(visible(game, "ControllerUI"));
    game.ok({{"cmd", "step"}, {"seconds", 0.4}});
    EXPECT_TRUE(visible(game, "GameOverUI/RegisterBtn"));
    EXPECT_FALSE(visible(game, "GameOverNoTutorUI"));
    EXPECT_EQ(game.ok({{"cmd", "prefs"}})["prefs"], before) << "the tutorial stores nothing";
    // These come from the state captured at game over, so a result recorded at that moment would
    // show.
    for (const char* result : {"locHour", "locMin", "locSec", "locmiliSec"})
        EXPECT_EQ(state["login"][result], loginBefore[result]) << result << ": no result is recorded";

    game.ok({{"cmd", "tap"}, {"name", "GameOverUI/RegisterBtn"}});
    EXPECT_TRUE(game.ok({{"cmd", "until"}, {"cond", {{"scene", 0}}}, {"max_seconds", 1}})["met"]);
    game.ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(visible(game, "MainMenuUI"));
    EXPECT_EQ(game.finish(), 0);
}
