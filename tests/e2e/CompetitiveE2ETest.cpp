/*
 * Runs competitive games end to end and compares three accounts of each: what the screen shows,
 * what the device stores and what the server recorded. The usual path is loggedIn,
 * startCompetitive, some play, an ending by endGame or dropBallUntil, dismiss for the server's
 * answer, and goHome before another start. The result carries a replay of the game, which the
 * server runs again to check the claimed time, so later tests send altered times and records,
 * partly by posting to the server without the game. The helpers share the account's id, which
 * loggedIn sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServerGameFixture.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "gameplay/ReplayLog.h"
#include "scenes/GameReplay.h"
#include "state/SuperSecured.h"

namespace {

/// A competitive game from the home menu's Competitive button to the leaderboard, against the
/// development server.
class CompetitiveE2E : public ServerGameFixture {
  protected:
    using ServerGameFixture::ServerGameFixture;
    // Set by loggedIn and 0 until then; games, openGameDirectly and postResult use it, so loggedIn
    // has to come first.
    std::int64_t id = 0;

    /// An account logged in on this device, as a login leaves it.
    std::unique_ptr<DrivenGame> loggedIn(const devserver_test::Json& account) {
        id = server.seedAccount(account);
        const std::string token = server.login(account["user_name"].get<std::string>());
        auto game = launch();
        // Writes the login straight into the store of the running game and so skips the terms and
        // the form. The two frames after it let the game go on with those values.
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
        // The text alone is not enough: consecutive games end with the same message, and the text
        // of a box closed earlier could match. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(until(
            game, {{"all", {{{"visible", "msgBoxPanel"}}, {{"text", "infoText"}, {"equals", expected}}}}},
            20.0));
        tap(game, "closeMenu(msgBoxPanel)");
    }
    Json games() const { return server.admin("GET", "/admin/games?customer_id=" + std::to_string(id)).json; }
    // Counts every request the server received on this path, including those postResult sends, so
    // compare it before posting directly.
    std::size_t submissions() const {
        return server.admin("GET", "/admin/requests?path=/game/api/game_completed").json.size();
    }
    /// Competitive button, then the booster choice with the given boosters, then Play: the game scene.
    static void startCompetitive(DrivenGame& game, bool doubleScore, bool revive) {
        startCompetitiveWith(game, doubleScore ? 14 : 0, revive);
    }
    /// The same with the score booster `scoreBooster` (0, 14 or 15).
    /// `wallMs` paces the start counter's frames in real time.
    static void startCompetitiveWith(DrivenGame& game, int scoreBooster, bool revive, int wallMs = 0) {
        // The message box of each booster has to be closed before the next tap. Returning in PLAY
        // lets a caller move the ball at once.
        tap(game, "compeBtn");
        ASSERT_TRUE(until(game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0));
        if (scoreBooster != 0) {
            tap(game, "SetScoreMultipler(" + std::to_string(scoreBooster) + ")");
            dismiss(game, scoreBooster == 14 ? "Added 2x booster in competition"
                                             : "Added 3x booster in competition");
        }
        if (revive) {
            tap(game, "ReviveSelectionBtn");
            dismiss(game, "Added revive booster in competition");
        }
        tap(game, "compeStartBtn");
        ASSERT_TRUE(until(game, {{"scene", 1}}, 10.0));
        // Runs only for a paced start: at most 60 rounds of 10 frames, which at 17 ms a frame is
        // about 10 seconds. Without pacing, the wait below covers the start counter alone.
        for (int i = 0; wallMs > 0 && i < 60 && state(game)["game_state"] != "PLAY"; ++i)
            game.ok({{"cmd", "step"}, {"frames", 10}, {"wall_ms", wallMs}});
        ASSERT_TRUE(until(game, {{"game_state", "PLAY"}}, 10.0));
    }
    /// Plays `frames` frames with the ball put back above the middle every second, so the game goes on.
    static void keepBallUp(DrivenGame& game, long frames) {
        // At 60 frames a second one round is one second, too short for the ball to come down. The
        // last round takes what is left: 150 frames run as 60, 60 and 30.
        for (long done = 0; done < frames; done += 60) {
            game.ok(
                {{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 2.0}}, {"velocity", {0.0, 0.0}}});
            game.ok({{"cmd", "step"}, {"frames", std::min<long>(60, frames - done)}});
        }
    }
    static void dropBall(DrivenGame& game) {
        // Width is half the field, as the edges lie at -width and +width. The footballer goes to
        // the left edge and the ball, low and already falling, to the right, so he cannot reach
        // it.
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
        // Longer than the panel's countdown of about 30 seconds, before which the close button
        // takes no tap.
        game.ok({{"cmd", "step"}, {"seconds", 31}});
        tap(game, "closeButtonObj");
    }
    /// From the game-over screen back to the home menu.
    static void goHome(DrivenGame& game) {
        // The ads go first, as their panel lies over the game-over screen and its home button.
        closeAds(game);
        tap(game, "GameOverHomeBtn");
        ASSERT_TRUE(until(game, {{"scene", 0}}, 5.0));
        game.ok({{"cmd", "step"}, {"frames", 1}});  // the home menu's panels settle in its first frame
        ASSERT_TRUE(until(game, {{"visible", "MainMenuUI"}}, 2.0));
    }
    /// Runs the footballer right, back left and home again, jumping on the way, as a player warming up.
    static void runAbout(DrivenGame& game) {
        // The ball is put up first and the moves take 15 + 3 + 30 = 48 frames, less than a second,
        // so it does not come down meanwhile. The axis ends at 0 and the jump is released, so no
        // control stays held for what follows.
        const Json moves[] = {
            {{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 2.0}}, {"velocity", {0.0, 0.0}}},
            {{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 1}},
            {{"cmd", "step"}, {"frames", 15}},
            {{"cmd", "button"}, {"name", "Jump"}, {"down", true}},
            {{"cmd", "step"}, {"frames", 3}},
            {{"cmd", "button"}, {"name", "Jump"}, {"down", false}},
            {{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -0.5}},
            {{"cmd", "step"}, {"frames", 30}},
            {{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0}}};
        for (const Json& move : moves) game.ok(move);
    }
    /// A short game the ball ends by itself: the footballer runs and jumps and never reaches it.
    /// `wallMs` paces each frame in real time.
    static void playUntilTheBallFalls(DrivenGame& game, int wallMs = 0) {
        // Nothing is placed with `set`, so the game follows from its controls alone. The last
        // command leaves the axis at -1, and the footballer keeps running left while the ball
        // falls.
        const Json script[] = {
            {{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0.6}},
            {{"cmd", "step"}, {"frames", 100}, {"wall_ms", wallMs}},
            {{"cmd", "button"}, {"name", "Jump"}, {"down", true}},
            {{"cmd", "step"}, {"frames", 5}, {"wall_ms", wallMs}},
            {{"cmd", "button"}, {"name", "Jump"}, {"down", false}},
            {{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -1}},
        };
        for (const Json& command : script) game.ok(command);
        // Gives the ball up to 600 more frames, checking after every tenth.
        for (int i = 0; i < 60 && state(game)["game_state"] != "GAMEOVER"; ++i)
            game.ok({{"cmd", "step"}, {"frames", 10}, {"wall_ms", wallMs}});
        ASSERT_EQ(state(game)["game_state"], "GAMEOVER");
    }
    /// Opens a game on the server as the game's start does, without the game.
    std::int64_t openGameDirectly(const std::string& token) const {
        // Opening a game counts against the account's attempts, so a test that calls this needs
        // enough of them: one for each call besides those it plays.
        const devserver_test::Reply started = server.post(
            "/game/api/can_play_competitive",
            {{"customer_id", std::to_string(id)}, {"device_id", "android1"}, {"replay_version", "1"}}, token);
        EXPECT_EQ(started.status, 200) << started.body;
        return started.json["data"]["score_id"].get<std::int64_t>();
    }
    /// Posts a result for `scoreId` as the game's form has it.
    devserver_test::Reply postResult(const std::string& token, std::int64_t scoreId,
                                     const GameTimeParts& time,
                                     const std::optional<std::string>& record) const {
        devserver_test::Fields form{{"customer_id", std::to_string(id)},
                                    {"score_id", std::to_string(scoreId)},
                                    {"milliseconds", std::to_string(time.milliseconds)},
                                    {"seconds", std::to_string(time.seconds)},
                                    {"minutes", std::to_string(time.minutes)},
                                    {"hours", std::to_string(time.hours)},
                                    {"game_start_timestamp", "2026-01-02 10:00:00"},
                                    {"game_end_timestamp", "2026-01-02 10:00:05"}};
        // Without a record the field is left out entirely rather than sent empty.
        if (record) form.emplace_back("replay", *record);
        return server.post("/game/api/game_completed", form, token);
    }
    /// Drops the ball until the game reaches `state`: a ground obstacle can catch one drop.
    static void dropBallUntil(DrivenGame& game, const char* state) {
        // Each try places the footballer and the ball anew and allows one second. With a revive
        // left the state to wait for is STARTCOUNTER, otherwise GAMEOVER.
        for (int tries = 0; tries < 5; ++tries) {
            dropBall(game);
            if (until(game, {{"game_state", state}}, 1.0)) return;
        }
        FAIL() << "the game did not reach " << state;
    }
    /// The result the game last sent, as the server received it.
    std::string lastSubmitted(const std::string& field) const {
        // Takes the newest request, so at least one result must have been sent, and a direct post
        // counts as well. Each field is a pair of name and value; a name that was not sent gives
        // an empty string.
        const Json sent = server.admin("GET", "/admin/requests?path=/game/api/game_completed").json.back();
        for (const Json& pair : sent["fields"]) {
            if (pair[0] == field) return pair[1];
        }
        return {};
    }
    static std::int64_t claimedMs(const Json& record) {
        // Joins the four time parts into milliseconds: 0 h, 1 min, 2 s and 345 ms give (0 * 60 +
        // 1) * 60 + 2 = 62 seconds, and so 62345.
        return ((record["hours"].get<std::int64_t>() * 60 + record["minutes"].get<std::int64_t>()) * 60 +
                record["seconds"].get<std::int64_t>()) *
                   1000 +
               record["milliseconds"].get<std::int64_t>();
    }
    /// Ends the game in play; the game time it ended at.
    static double endGame(DrivenGame& game) {
        // Only for a game with no revive left; with one, the drop leads to STARTCOUNTER and the
        // wait fails.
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
    // Has to hold before the test goes on, because the path is cut from the link by the length of
    // this prefix.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    // JSON may write a slash as \/, and such a backslash must not survive into the link.
    EXPECT_EQ(link.find('\\'), std::string::npos) << link;

    const devserver_test::Reply page = server.get(link.substr(prefix.size()));  // the browser opens it
    EXPECT_EQ(page.status, 200) << page.body;

    tap(*game, "HideVerifyUserPanel");
    EXPECT_FALSE(visible(*game, "verifyuserUI"));
    // The same button now leads on without a new login or a restart, so the game asks for the
    // account's standing again.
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

    // 120 frames are two seconds of play, which the double booster counts as four.
    keepBallUp(*game, 120);
    const double afterTwoSeconds = state(*game)["GameTime"].get<double>();
    EXPECT_NEAR(afterTwoSeconds, 4.0, 0.1) << "the clock runs at twice the speed";

    // The first drop uses up the revive and goes back through the start counter; the clock keeps
    // the time from before, and the drop in endGame is final.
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
    // With the result recorded, nothing is left waiting to be sent.
    EXPECT_EQ(prefs(*game)["status"], "0");

    goHome(*game);
    tap(*game, "LeaderboardBtn");
    ASSERT_TRUE(until(*game, {{"visible", "LeaderboardUI"}}, 5.0));
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/NameTxt"), "ada");
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/RankTxt"), "1");
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/SecondsTxt"), std::to_string(millis / 1000 % 60));
    EXPECT_EQ(text(*game, "LeaderboardContent/Row[0]/MilliSecondsTxt"), std::to_string(millis % 1000));
    // The hours and minutes are fixed at 0, which holds because the game stays well under a minute
    // even at double speed.
    EXPECT_EQ(text(*game, "CompetitiveModeHighScoreTxt"), "0 H 0 M " + std::to_string(millis / 1000 % 60) +
                                                              " S " + std::to_string(millis % 1000) + " MS ");
}

TEST_F(CompetitiveE2E, AGameEndedFromThePauseIsRecordedWithTheTimeItHadAndGainedNoneWhilePaused) {
    // The account owns a revive so that ending the game from the pause can be shown not to use it.
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10, 16}}});
    startCompetitive(*game, false, true);
    keepBallUp(*game, 150);
    tap(*game, "PauseBtn");
    const double paused = state(*game)["GameTime"].get<double>();
    // Runs frames for three seconds with real pauses, so neither the game's frames nor the wall
    // clock may add to the time.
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

TEST_F(CompetitiveE2E, ControlsUsedWhilePausedChangeNothingAndTheServersReplayAgrees) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}});
    startCompetitive(*game, false, false);
    keepBallUp(*game, 90);
    tap(*game, "PauseBtn");
    // The whole player object is kept, so a change in any of its values shows, not just one in
    // position.
    const Json before = state(*game)["player"];
    game->ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 1}});
    game->ok({{"cmd", "button"}, {"name", "Jump"}, {"down", true}});
    game->ok({{"cmd", "step"}, {"frames", 20}});
    // Both controls are let go before the game resumes, so nothing held carries over into play.
    // Had the record taken them in, the server's replay would move the footballer where the game
    // did not.
    game->ok({{"cmd", "button"}, {"name", "Jump"}, {"down", false}});
    game->ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0}});
    game->ok({{"cmd", "step"}, {"frames", 20}});
    EXPECT_EQ(state(*game)["player"], before) << "a paused game takes no controls";
    tap(*game, "ResumeBtn");
    keepBallUp(*game, 60);
    endGame(*game);

    dismiss(*game, "Game score is recorded successfully");
    EXPECT_EQ(games().at(0)["status"], 2) << "the record replays to the time the game had";
}

TEST_F(CompetitiveE2E, AResultPlayedOfflineWaitsThroughARestartAndReachesTheServerOnce) {
    {
        auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}});
        startCompetitive(*game, false, false);
        keepBallUp(*game, 90);
        // The connection goes before the game ends, so the result cannot be sent and has to be
        // stored.
        game->ok({{"cmd", "network"}, {"reachable", false}});
        endGame(*game);
        dismiss(
            *game,
            "Please make sure you are connected to the internet so that your competitive score will sync");
        EXPECT_EQ(prefs(*game)["status"], "1");
        // 90 frames are already 1.5 seconds, so a stored 0 would mean that the time was lost.
        EXPECT_NE(prefs(*game)["Seconds"], "0");
        EXPECT_EQ(game->finish(), 0);
    }
    EXPECT_EQ(submissions(), 0u);

    // Starts without loggedIn: the login and the waiting result both come from the store of the
    // first run.
    auto game = launch();
    // Set again because this is a new process, and done before any frames are stepped here, so the
    // result cannot slip out first.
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
    // The extra 25 seconds give a second sending the time to show up; the check right after the
    // message would miss it.
    game->ok({{"cmd", "step"}, {"seconds", 25}, {"wall_ms", 1}});
    EXPECT_EQ(submissions(), 1u) << "sent exactly once";
    EXPECT_EQ(games().at(0)["submissions"], 1);
}

TEST_F(CompetitiveE2E, AnUnfinishedGameOnTheServerIsOfferedForOverrideAndCancelled) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}});
    // Opened on the server alone, so the game learns of it only when the button asks whether it
    // can play.
    const Json open = server.admin("POST", "/admin/games", {{"customer_id", id}}).json;
    tap(*game, "compeBtn");
    ASSERT_TRUE(until(*game, {{"visible", "overidePanel"}}, 5.0));
    tap(*game, "overidePlayBtn");
    dismiss(*game, "Your last game has been overwritten and is now cancelled");
    EXPECT_FALSE(visible(*game, "overidePanel"));
    // The same score_id shows that the open game was cancelled and not replaced by another entry.
    EXPECT_EQ(games().at(0)["score_id"], open["score_id"]);
    EXPECT_EQ(games().at(0)["status"], 3);
    EXPECT_EQ(state(*game)["login"]["locStatus"], 0);

    tap(*game, "compeBtn");
    EXPECT_TRUE(until(*game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0)) << "the way is free again";
}

TEST_F(CompetitiveE2E, WinsShowTheRatingChangeAtGameOverThenThePromotionAndTheNewBadgeAtHome) {
    // Level 1 asks for 15 s; a win adds 20 points and 100 promote.
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 3}, {"items", {4, 5, 10}}, {"rating", 60}});
    // loggedIn stores no rating, so the account's 60 is set both in the store and in the running
    // login. The change shown at game over then starts from the right value: 60 + 20 = 80, and 80
    // + 20 reaches the 100 that promote.
    game->ok({{"cmd", "prefs"}, {"set", {{"rating", "60"}}}});
    game->ok({{"cmd", "login"}, {"set", {{"_rating", 60}}}});
    for (int round = 0; round < 2; ++round) {
        startCompetitive(*game, false, false);
        // 16 seconds of play, just above the 15 the level asks for, so each round counts as a win.
        keepBallUp(*game, 16 * 60);
        endGame(*game);
        dismiss(*game, "Game score is recorded successfully");
        const std::string change = round == 0 ? "Rating 80 (+20)" : "Promoted to Level 2!";
        EXPECT_TRUE(until(*game, {{"text", "GameOverRatingTxt"}, {"equals", change}}, 5.0))
            << text(*game, "GameOverRatingTxt");
        EXPECT_NE(text(*game, "adResultTxt").find(change), std::string::npos) << "readable over the ads too";
        goHome(*game);
        if (round == 0) {
            // Gives the check-up three seconds to answer, since a missing panel proves nothing
            // before that.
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

TEST_F(CompetitiveE2E, HonestGamesAtEveryBoosterWithAndWithoutTheReviveAreRecordedWithTheirReplayedTime) {
    // Nine attempts cover the six games below.
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 9}, {"items", {4, 5, 10}}});
    struct Case {
        int scoreBooster;
        bool revive;
        long seconds;  // of play kept up before the game is ended
    };
    // The boosters are 0 for none, 14 for double and 15 for triple. The first case is the long
    // one, to put a game of over 30 seconds through the replay.
    const Case cases[] = {{0, false, 31}, {14, false, 4}, {15, false, 4},
                          {0, true, 3},   {14, true, 3},  {15, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "booster " << c.scoreBooster << " revive " << c.revive);
        // The items are set anew before each game, so every case has its booster and revive to
        // spend whatever the previous one used.
        server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"items", {4, 5, 10, 14, 15, 16}}});
        startCompetitiveWith(*game, c.scoreBooster, c.revive);
        runAbout(*game);
        keepBallUp(*game, c.seconds * 60);
        if (c.revive) {
            dropBallUntil(*game, "STARTCOUNTER");
            ASSERT_TRUE(until(*game, {{"game_state", "PLAY"}}, 6.0)) << "the revive";
            // Moves on both sides of the revive, so the replay must follow the controls across the
            // restart as well.
            runAbout(*game);
            keepBallUp(*game, 60);
        }
        dropBallUntil(*game, "GAMEOVER");
        const double played = state(*game)["GameTime"].get<double>();
        dismiss(*game, "Game score is recorded successfully");
        const Json record = games().back();
        EXPECT_EQ(record["status"], 2);
        EXPECT_EQ(record["item1"], c.scoreBooster);
        EXPECT_EQ(record["replayed_ms"], claimedMs(record)) << "the server's replay gives the time sent";
        // Multiplied as float, because the fraction is cut off and double can land on the other
        // side of a whole number. A time of 4.1f is stored as about 4.0999999: times 1000 it gives
        // 4100 in float, but 4099 once a double product is cut.
        EXPECT_EQ(claimedMs(record), static_cast<std::int64_t>(static_cast<float>(played) * 1000.0f));
        if (c.seconds > 30) {
            EXPECT_GE(played, 30.0);
        }
        EXPECT_FALSE(lastSubmitted("replay").empty());
        goHome(*game);
    }
}

TEST_F(CompetitiveE2E, AForgedTimeIsRefusedThroughThePendingRetryAndByADirectPost) {
    std::string token, genuine;
    {
        auto game = loggedIn({{"user_name", "ada"}, {"attempts", 5}, {"items", {4, 5, 10}}});
        startCompetitive(*game, false, false);
        keepBallUp(*game, 90);
        game->ok({{"cmd", "network"}, {"reachable", false}});
        endGame(*game);
        dismiss(
            *game,
            "Please make sure you are connected to the internet so that your competitive score will sync");
        // Read before the time parts are overwritten. The token and the untouched record serve the
        // direct posts at the end, when this process is gone.
        const Json stored = prefs(*game);
        token = stored["access_token"];
        genuine = stored["replay"];
        ASSERT_FALSE(genuine.empty()) << "the record waits with the result";
        // The stored time parts are on the device, and so is the means to rewrite them.
        game->ok(
            {{"cmd", "prefs"},
             {"set", {{"Hours", "999"}, {"Minutes", "59"}, {"Seconds", "59"}, {"MilliSeconds", "999"}}}});
        EXPECT_EQ(game->finish(), 0);
    }
    auto game = launch();
    ASSERT_TRUE(until(*game,
                      {{"all",
                        {{{"visible", "msgBoxPanel"}},
                         {{"text", "infoText"}, {"contains", "not to the 999:59:59.999 sent"}}}}},
                      15.0))
        << "the retry's refusal is shown";
    EXPECT_EQ(prefs(*game)["status"], "0") << "and final";
    EXPECT_EQ(games().at(0)["status"], 4);
    EXPECT_EQ(games().at(0)["refusal_code"], "672");
    // A retry would come within these 25 seconds, as the first one came within 15.
    game->ok({{"cmd", "step"}, {"seconds", 25}, {"wall_ms", 1}});
    EXPECT_EQ(submissions(), 1u) << "never retried";

    const GameTimeParts forged{999, 59, 59, 999};
    // The record is a real one, but it replays to its own short time and not to the one claimed,
    // which the server answers with 672.
    const devserver_test::Reply direct = postResult(token, openGameDirectly(token), forged, genuine);
    EXPECT_EQ(direct.status, 422) << direct.body;
    EXPECT_EQ(direct.json["error_code"], "672");
    // With no record at all the answer is 671, so leaving it out is no way round the comparison.
    EXPECT_EQ(postResult(token, openGameDirectly(token), forged, std::nullopt).json["error_code"], "671");
    const Json leaderboard =
        server.post("/game/api/leaderboards", {{"customer_id", std::to_string(id)}}, token).json;
    EXPECT_FALSE(leaderboard["data"].contains("other_users")) << "nothing forged is ranked";
}

TEST_F(CompetitiveE2E, ARecordWithOneInputChangedOrWithFramesClaimedShorterIsRefused) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 5}, {"items", {4, 5, 10}}});
    startCompetitive(*game, false, false);
    playUntilTheBallFalls(*game);
    dismiss(*game, "Game score is recorded successfully");
    const std::string token = prefs(*game)["access_token"];
    // Decoded from what the server received, so the copies altered below start from the very
    // record that was accepted.
    const std::optional<ReplayLog> genuine = ReplayLog::decode(lastSubmitted("replay"));
    ASSERT_TRUE(genuine);

    engine::DebugLog log;
    log.setEcho(false);
    const auto store = engine::PreferenceStore::open(":memory:");
    // replayGame runs in this test's process, not in the driven game, so SuperSecured is set up
    // for it before the first replay.
    SuperSecured::configure(*store, "test", "kU9#pL2x", "Qm7$wE4rT1yZ8nB3", log);
    const GameTimeParts claimed = replayGame(*genuine).parts;
    // The test's own replay must agree with the recorded time, or the altered records below would
    // prove nothing. The hours are left out because the game lasts only seconds.
    EXPECT_EQ(claimedMs(games().back()),
              ((claimed.minutes * 60) + claimed.seconds) * 1000 + claimed.milliseconds);

    // One jump press added or taken away: the first, among frames a few apart, that changes the game.
    ReplayLog tampered = *genuine;
    bool changesTheGame = false;
    // Each try starts from a fresh copy, so exactly one frame differs from the genuine record. A
    // changed press can go without effect, so the loop goes on until the replayed time differs,
    // and tampered then holds that record.
    for (std::size_t frame = 0; frame < tampered.frames.size() && !changesTheGame; frame += 7) {
        tampered = *genuine;
        tampered.frames[frame].controls.jumpPressed = !tampered.frames[frame].controls.jumpPressed;
        changesTheGame = replayGame(tampered).parts != claimed;
    }
    ASSERT_TRUE(changesTheGame);
    // Sends the genuine time with the altered record. The replay now gives another time, hence
    // 672.
    const devserver_test::Reply changed =
        postResult(token, openGameDirectly(token), claimed, tampered.encode());
    EXPECT_EQ(changed.status, 422);
    EXPECT_EQ(changed.json["error_code"], "672");

    // Each frame claimed as two of half its length: the game then runs at half speed in real time,
    // and the player had twice the time to react.
    ReplayLog slowed = *genuine;
    slowed.frames.clear();
    for (ReplayFrame frame : genuine->frames) {
        // Both copies get half of each length, so the total stays: 0.016 s becomes 0.008 + 0.008.
        // The second copy drops the jump press, or one press would count twice.
        frame.realSeconds /= 2.0f;
        frame.gameSeconds /= 2.0f;
        slowed.frames.push_back(frame);
        frame.controls.jumpPressed = false;
        slowed.frames.push_back(frame);
    }
    // Frame k now begins at 2k, so the events move with it: one at frame 10 goes to frame 20.
    for (ReplayEvent& event : slowed.events) event.frame *= 2;
    ASSERT_GT(replayGame(slowed).gameTime, 0.0f);
    // The time sent is the one this record replays to, so the comparison of times passes and the
    // refusal comes from the pace alone, with 673.
    const devserver_test::Reply slow =
        postResult(token, openGameDirectly(token), replayGame(slowed).parts, slowed.encode());
    EXPECT_EQ(slow.status, 422);
    EXPECT_EQ(slow.json["error_code"], "673");
    EXPECT_NE(slow.json["message"].get<std::string>().find("slowed down"), std::string::npos);
}

namespace {

/// Against a server that takes the game's frames for real time, as it must for players.
class CompetitiveAgainstAStrictServerE2E : public CompetitiveE2E {
  protected:
    // The empty list stands in place of the server arguments the fixture passes by default, which
    // leaves the server with its strict timing.
    CompetitiveAgainstAStrictServerE2E() : CompetitiveE2E(std::vector<std::string>{}) {}
};

}  // namespace

TEST_F(CompetitiveAgainstAStrictServerE2E, AGameFasterThanRealTimeIsRefusedAndOneInRealTimeIsRecorded) {
    auto game = loggedIn({{"user_name", "ada"}, {"attempts", 5}, {"items", {4, 5, 10}}});
    // Starts without pacing, so the frames run faster than the wall clock and the record claims
    // more time than the game has been open.
    startCompetitive(*game, false, false);
    playUntilTheBallFalls(*game);
    dismiss(*game, "The record of this game lasts longer than the game has been open.");
    EXPECT_EQ(games().back()["refusal_code"], "673");
    EXPECT_EQ(prefs(*game)["status"], "0");
    goHome(*game);

    // One frame at 60 a second lasts about 16.7 ms, so 17 ms of real time each keeps the record
    // from outlasting the open game. The start counter is paced as well.
    startCompetitiveWith(*game, 0, false, 17);
    playUntilTheBallFalls(*game, 17);
    dismiss(*game, "Game score is recorded successfully");
    EXPECT_EQ(games().back()["status"], 2);
    EXPECT_EQ(games().back()["replayed_ms"], claimedMs(games().back()));
}
