#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServerGameFixture.h"

namespace {

/// A competitive game from the home menu's Competitive button to the leaderboard, against the
/// development server.
class CompetitiveE2E : public ServerGameFixture {
  protected:
    std::int64_t id = 0;

    /// An account logged in on this device, as a login leaves it.
    std::unique_ptr<DrivenGame> loggedIn(const devserver_test::Json& account) {
        id = server.seedAccount(account);
        const std::string token = server.login(account["user_name"].get<std::string>());
        auto game = launch();
        game->ok({{"cmd", "prefs"},
                  {"set",
                   {{"login", "1"},
                    {"tnc", "1"},
                    {"customer_id", std::to_string(id)},
                    {"access_token", token},
                    {"user_name", account["user_name"].get<std::string>()}}}});
        game->ok({{"cmd", "step"}, {"frames", 2}});
        return game;
    }
    static std::string text(DrivenGame& game, const std::string& name) {
        return game.ok({{"cmd", "get"}, {"name", name}})["text"].get<std::string>();
    }
    static bool visible(DrivenGame& game, const std::string& name) {
        return game.ok({{"cmd", "get"}, {"name", name}})["visible"].get<bool>();
    }
    static Json state(DrivenGame& game) { return game.ok({{"cmd", "state"}}); }
    /// Closes the message box, which must show `expected`.
    static void dismiss(DrivenGame& game, const std::string& expected) {
        ASSERT_TRUE(until(
            game, {{"all", {{{"visible", "msgBoxPanel"}}, {{"text", "infoText"}, {"equals", expected}}}}},
            3.0));
        tap(game, "closeMenu(msgBoxPanel)");
    }
    Json games() const { return server.admin("GET", "/admin/games?customer_id=" + std::to_string(id)).json; }
    std::size_t submissions() const {
        return server.admin("GET", "/admin/requests?path=/game/api/game_completed").json.size();
    }
    /// Competitive button, then the booster choice with the given boosters, then Play: the game scene.
    static void startCompetitive(DrivenGame& game, bool doubleScore, bool revive) {
        tap(game, "compeBtn");
        ASSERT_TRUE(until(game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0));
        if (doubleScore) {
            tap(game, "SetScoreMultipler(14)");
            dismiss(game, "Added 2x booster in competition");
        }
        if (revive) {
            tap(game, "ReviveSelectionBtn");
            dismiss(game, "Added revive booster in competition");
        }
        tap(game, "compeStartBtn");
        ASSERT_TRUE(until(game, {{"scene", 1}}, 10.0));
        ASSERT_TRUE(until(game, {{"game_state", "PLAY"}}, 10.0));
    }
    /// Plays `frames` frames with the ball put back above the middle every second, so the game goes on.
    static void keepBallUp(DrivenGame& game, long frames) {
        for (long done = 0; done < frames; done += 60) {
            game.ok(
                {{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 2.0}}, {"velocity", {0.0, 0.0}}});
            game.ok({{"cmd", "step"}, {"frames", std::min<long>(60, frames - done)}});
        }
    }
    static void dropBall(DrivenGame& game) {
        const float width = state(game)["Width"];
        game.ok({{"cmd", "set"}, {"name", "Players[0]"}, {"position", {-width + 1.5f, -2.7f}}});
        game.ok({{"cmd", "set"},
                 {"name", "Balls[0]"},
                 {"position", {width - 1.0f, -4.2f}},
                 {"velocity", {0.0, -10.0}}});
    }
    /// Waits out the ad panel's countdown at game over, when there is a panel, and closes it.
    static void closeAds(DrivenGame& game) {
        if (!visible(game, "adObj")) return;
        game.ok({{"cmd", "step"}, {"seconds", 31}});
        tap(game, "closeButtonObj");
    }
    /// From the game-over screen back to the home menu.
    static void goHome(DrivenGame& game) {
        closeAds(game);
        tap(game, "GameOverHomeBtn");
        ASSERT_TRUE(until(game, {{"scene", 0}}, 5.0));
        game.ok({{"cmd", "step"}, {"frames", 1}});  // the home menu's panels settle in its first frame
        ASSERT_TRUE(until(game, {{"visible", "MainMenuUI"}}, 2.0));
    }
    /// Ends the game in play; the game time it ended at.
    static double endGame(DrivenGame& game) {
        dropBall(game);
        EXPECT_TRUE(until(game, {{"game_state", "GAMEOVER"}}, 3.0));
        return state(game)["GameTime"].get<double>();
    }
};

}  // namespace

TEST_F(CompetitiveE2E, AnUnverifiedAccountVerifiesThroughTheLinksPageAndThenPlays) {
    auto game = loggedIn({{"user_name", "ada"}, {"verified", false}, {"attempts", 2}, {"items", {4, 5, 10}}});
    tap(*game, "compeBtn");
    ASSERT_TRUE(until(*game, {{"visible", "verifyuserUI"}}, 5.0));
    EXPECT_EQ(text(*game, "verifyErrorTxt"),
              "Your account is not verified. To verify your account you must verify your email. Click on the "
              "button below and you will be redirected to our website where you can put your email");
    tap(*game, "verifyUserButton");
    const Json opened = game->ok({{"cmd", "opened"}})["opened"];
    ASSERT_EQ(opened.size(), 1u);
    const std::string link = opened[0];
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server.port());
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    EXPECT_EQ(link.find('\\'), std::string::npos) << link;

    const devserver_test::Reply page = server.get(link.substr(prefix.size()));  // the browser opens it
    EXPECT_EQ(page.status, 200) << page.body;

    tap(*game, "HideVerifyUserPanel");
    EXPECT_FALSE(visible(*game, "verifyuserUI"));
    tap(*game, "compeBtn");
    ASSERT_TRUE(until(*game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0));
    EXPECT_FALSE(visible(*game, "verifyuserUI"));
}

TEST_F(CompetitiveE2E, AGameWithTheDoubleBoosterAndTheReviveIsRecordedAndRanked) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10, 14, 16}}});
    startCompetitive(*game, true, true);
    const Json login = state(*game)["login"];
    EXPECT_EQ(login["currentAttempt"], 2) << "counted by the server";
    EXPECT_EQ(login["locItem1"], 14);
    EXPECT_EQ(login["locItem2"], 16);
    EXPECT_EQ(login["locStatus"], 1);

    keepBallUp(*game, 120);
    const double afterTwoSeconds = state(*game)["GameTime"].get<double>();
    EXPECT_NEAR(afterTwoSeconds, 4.0, 0.1) << "the clock runs at twice the speed";

    dropBall(*game);
    ASSERT_TRUE(until(*game, {{"game_state", "STARTCOUNTER"}}, 3.0)) << "the revive";
    EXPECT_FALSE(visible(*game, "GameOverUI"));
    ASSERT_TRUE(until(*game, {{"game_state", "PLAY"}}, 5.0));
    keepBallUp(*game, 60);
    const double played = endGame(*game);
    EXPECT_TRUE(visible(*game, "GameOverUI")) << "no second revive";

    dismiss(*game, "Game score is recorded successfully");
    const Json record = games().at(0);
    EXPECT_EQ(record["status"], 2);
    EXPECT_EQ(record["item1"], 14);
    EXPECT_EQ(record["item2"], 16);
    const long millis = static_cast<long>(played * 1000.0);
    EXPECT_EQ(record["seconds"], millis / 1000 % 60);
    EXPECT_EQ(record["milliseconds"], millis % 1000);
    EXPECT_EQ(prefs(*game)["status"], "0");

    goHome(*game);
    tap(*game, "LeaderboardBtn");
    ASSERT_TRUE(until(*game, {{"visible", "LeaderboardUI"}}, 5.0));
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/NameTxt"), "ada");
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/RankTxt"), "1");
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/SecondsTxt"), std::to_string(millis / 1000 % 60));
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/MilliSecondsTxt"), std::to_string(millis % 1000));
    EXPECT_EQ(text(*game, "CompetitiveModeHighScoreTxt"), "0 H 0 M " + std::to_string(millis / 1000 % 60) +
                                                              " S " + std::to_string(millis % 1000) + " MS ");
}

TEST_F(CompetitiveE2E, AGameEndedFromThePauseIsRecordedWithTheTimeItHadAndGainedNoneWhilePaused) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10, 16}}});
    startCompetitive(*game, false, true);
    keepBallUp(*game, 150);
    tap(*game, "PauseBtn");
    const double paused = state(*game)["GameTime"].get<double>();
    game->ok({{"cmd", "step"}, {"seconds", 3}, {"wall_ms", 2}});
    EXPECT_EQ(state(*game)["GameTime"].get<double>(), paused);
    tap(*game, "PauseHomeBtn");
    ASSERT_TRUE(visible(*game, "EndGameConfirmUI"));
    EXPECT_EQ(submissions(), 0u) << "nothing is sent before the answer";
    tap(*game, "EndGameBtn");
    EXPECT_EQ(state(*game)["game_state"], "GAMEOVER") << "no revive after ending it";

    dismiss(*game, "Game score is recorded successfully");
    EXPECT_EQ(submissions(), 1u);
    const Json record = games().at(0);
    EXPECT_EQ(record["status"], 2);
    const long millis = static_cast<long>(paused * 1000.0);
    EXPECT_EQ(record["seconds"], millis / 1000 % 60);
    EXPECT_EQ(record["milliseconds"], millis % 1000);
}

TEST_F(CompetitiveE2E, AResultPlayedOfflineWaitsThroughARestartAndReachesTheServerOnce) {
    {
        auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}});
        startCompetitive(*game, false, false);
        keepBallUp(*game, 90);
        game->ok({{"cmd", "network"}, {"reachable", false}});
        endGame(*game);
        dismiss(
            *game,
            "Please make sure you are connected to the internet so that your competitive score will sync");
        EXPECT_EQ(prefs(*game)["status"], "1");
        EXPECT_NE(prefs(*game)["Seconds"], "0");
        EXPECT_EQ(game->finish(), 0);
    }
    EXPECT_EQ(submissions(), 0u);

    auto game = launch();
    game->ok({{"cmd", "network"}, {"reachable", false}});
    game->ok({{"cmd", "step"}, {"seconds", 12}, {"wall_ms", 1}});
    EXPECT_TRUE(visible(*game, "dataSync")) << "the notice shows while the result waits";
    EXPECT_EQ(submissions(), 0u) << "nothing goes out offline";

    game->ok({{"cmd", "network"}, {"reachable", true}});
    ASSERT_TRUE(until(*game,
                      {{"all",
                        {{{"visible", "msgBoxPanel"}},
                         {{"text", "infoText"}, {"equals", "Game score is recorded successfully"}}}}},
                      12.0));
    EXPECT_FALSE(visible(*game, "dataSync"));
    EXPECT_EQ(games().at(0)["status"], 2);
    game->ok({{"cmd", "step"}, {"seconds", 25}, {"wall_ms", 1}});
    EXPECT_EQ(submissions(), 1u) << "sent exactly once";
    EXPECT_EQ(games().at(0)["submissions"], 1);
}

TEST_F(CompetitiveE2E, AnUnfinishedGameOnTheServerIsOfferedForOverrideAndCancelled) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}});
    const Json open = server.admin("POST", "/admin/games", {{"customer_id", id}}).json;
    tap(*game, "compeBtn");
    ASSERT_TRUE(until(*game, {{"visible", "overidePanel"}}, 5.0));
    tap(*game, "overidePlayBtn");
    dismiss(*game, "Your last game has been overwritten and is now cancelled");
    EXPECT_FALSE(visible(*game, "overidePanel"));
    EXPECT_EQ(games().at(0)["score_id"], open["score_id"]);
    EXPECT_EQ(games().at(0)["status"], 3);
    EXPECT_EQ(state(*game)["login"]["locStatus"], 0);

    tap(*game, "compeBtn");
    EXPECT_TRUE(until(*game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0)) << "the way is free again";
}

TEST_F(CompetitiveE2E, WinsShowTheRatingChangeAtGameOverThenThePromotionAndTheNewBadgeAtHome) {
    // Level 1 asks for 15 s; a win adds 20 points and 100 promote.
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}, {"rating", 60}});
    game->ok({{"cmd", "prefs"}, {"set", {{"rating", "60"}}}});
    game->ok({{"cmd", "login"}, {"set", {{"_rating", 60}}}});
    for (int round = 0; round < 2; ++round) {
        startCompetitive(*game, false, false);
        keepBallUp(*game, 16 * 60);
        endGame(*game);
        dismiss(*game, "Game score is recorded successfully");
        const std::string change = round == 0 ? "Rating 80 (+20)" : "Promoted to Level 2!";
        EXPECT_TRUE(until(*game, {{"text", "GameOverRatingTxt"}, {"equals", change}}, 5.0))
            << text(*game, "GameOverRatingTxt");
        EXPECT_NE(text(*game, "adResultTxt").find(change), std::string::npos) << "readable over the ads too";
        goHome(*game);
        if (round == 0) {
            game->ok({{"cmd", "step"}, {"seconds", 3}, {"wall_ms", 1}});
            EXPECT_FALSE(visible(*game, "levelSystemPanel")) << "80 points: still level 1";
        }
    }
    ASSERT_TRUE(until(*game, {{"visible", "levelSystemPanel"}}, 5.0)) << "the check-up reports level 2";
    EXPECT_EQ(text(*game, "leveltitleTxt"), "PROMOTED");
    EXPECT_EQ(text(*game, "leftLevelTxt"), "Level 1");
    EXPECT_EQ(text(*game, "rightLevelTxt"), "Level 2");
    tap(*game, "closeLevelStatus");
    EXPECT_EQ(game->ok({{"cmd", "get"}, {"name", "currentLevelImg"}})["sprite"], "ui/badge/2");
    EXPECT_EQ(prefs(*game)["level_id"], "2");
}
