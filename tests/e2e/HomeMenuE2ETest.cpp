/*
 * Plays the home menu end to end against a development server and compares what the screen shows
 * with the requests that server recorded. The fixture tests seed an account, launch a game,
 * advance it in game seconds and count requests by path, so their numbers depend on how much game
 * time has passed since the menu opened. The published-version test builds its own server and
 * game, because the version has to be changed in the settings before the server starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "e2e/ServerGameFixture.h"

namespace {

/// A logged-in player on the home menu, talking to the development server.
class HomeMenuE2E : public ServerGameFixture {
  protected:
    // The account is seeded first, since the login needs it, and the stored login needs both the
    // id and the token that come back. The 1250 coins and 4 attempts are the numbers the first
    // test later reads from the menu. A test that calls this more than once on the same server
    // passes a different name each time.
    std::unique_ptr<DrivenGame> launchLoggedIn(const std::string& name = "ada") {
        const std::int64_t id = server.seedAccount(
            {{"user_name", name}, {"coins", 1250}, {"attempts", 4}, {"level_id", 2}, {"rating", 30}});
        const std::string token = server.login(name);
        auto game = launch();
        storeLogin(*game, id, token);
        // The level a login takes over; a check-up that finds another one announces the change.
        game->ok(
            {{"cmd", "prefs"}, {"set", {{"level_name", "Level 2"}, {"level_id", "2"}, {"rating", "30"}}}});
        return game;
    }
    // The count is the length of the recorded list and grows over the whole test, so callers
    // expect totals since the server started or compare with a number taken earlier.
    std::size_t sent(const std::string& path) const {
        return server.admin("GET", "/admin/requests?path=" + path).json.size();
    }
    // Game time can run far ahead of real time, while the server is a real process that needs real
    // time to answer; wall_ms grants some of it.
    static void settle(DrivenGame& game, double seconds) {
        game.ok({{"cmd", "step"}, {"seconds", seconds}, {"wall_ms", 3}});
    }
    static std::string text(DrivenGame& game, const std::string& name) {
        return element(game, name)["text"].get<std::string>();
    }
    static bool quitRequested(DrivenGame& game) {
        return game.ok({{"cmd", "state"}})["quit_requested"].get<bool>();
    }
};

}  // namespace

TEST_F(HomeMenuE2E, APracticeGameFromTheMenuStopsTheBackgroundWorkAndHomeStartsItAgain) {
    auto game = launchLoggedIn();
    // Three seconds reach past the first check-up, which comes two seconds after the home scene
    // starts, so the coins shown below are the server's.
    settle(*game, 3.0);
    EXPECT_TRUE(element(*game, "MainMenuUI")["visible"].get<bool>());
    EXPECT_FALSE(element(*game, "UserMenuUI")["visible"].get<bool>());
    EXPECT_EQ(text(*game, "GoldCoinsTxt"), "1250") << "refreshed by the check-up";
    EXPECT_EQ(text(*game, "SilverCoinsTxt"), "4");
    EXPECT_EQ(sent("/game/api/get_version"), 1u);
    EXPECT_EQ(sent("/game/api/check_up"), 1u);

    tap(*game, "PracticePlayBtn");
    ASSERT_TRUE(until(*game, {{"scene", 1}}, 25.0));
    EXPECT_EQ(prefs(*game)["GameType"], "Practice");
    EXPECT_EQ(login(*game)["locItem1"], 0);
    // Taken once the game scene is running, so an equal number at the end of the game means that
    // no probe went out while it was played.
    const std::size_t probesBefore = sent("/");
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 40.0)) << "the ball falls and the game ends";
    settle(*game, 1.0);
    EXPECT_EQ(sent("/game/api/check_up"), 1u) << "no background request during a game";
    EXPECT_EQ(sent("/"), probesBefore);

    // The countdown has to be gone before the close button is tapped, and the ad has to be closed
    // before the game-over button below it.
    ASSERT_TRUE(until(*game, {{"hidden", "adShowCounter"}}, 31.0));
    tap(*game, "closeButtonObj");
    tap(*game, "GameOverHomeBtn");
    ASSERT_TRUE(until(*game, {{"scene", 0}}, 1.0));
    EXPECT_TRUE(element(*game, "MainMenuUI")["visible"].get<bool>());
    // Timing from the return home: the check-up is due at 2 s, so 2.5 s sees one. The 30 s stepped
    // further down end at 32.5 s, just past the next one at 32 s, which makes three in total.
    settle(*game, 2.5);
    EXPECT_EQ(sent("/game/api/check_up"), 2u) << "the check-up runs again two seconds after coming home";
    EXPECT_GT(sent("/"), probesBefore) << "and so does the connectivity probe";
    EXPECT_EQ(sent("/game/api/get_version"), 2u) << "each start of the home scene asks for the version";
    settle(*game, 30.0);
    EXPECT_EQ(sent("/game/api/check_up"), 3u) << "every thirty seconds";
}

TEST_F(HomeMenuE2E, ALoginFromTheAccountAreaOpensTheMainMenuAndAsksForTheVersionAgain) {
    server.seedAccount({{"user_name", "ada"}, {"coins", 80}});
    auto game = launch();
    // Accepts the terms without storing a login, so the game opens on the account area and not on
    // the main menu.
    game->ok({{"cmd", "prefs"}, {"set", {{"tnc", "1"}}}});
    settle(*game, 1.0);
    EXPECT_TRUE(element(*game, "UserMenuUI")["visible"].get<bool>());
    EXPECT_FALSE(element(*game, "MainMenuUI")["visible"].get<bool>());
    EXPECT_EQ(sent("/game/api/get_version"), 1u) << "a logged-out player is asked too";

    tap(*game, "loginMenu");
    game->ok({{"cmd", "type"}, {"name", "EmailField"}, {"text", "ada"}});
    game->ok({{"cmd", "type"}, {"name", "PassField"}, {"text", "password123"}});
    tap(*game, "userLoginSubmitBtn");
    ASSERT_TRUE(until(*game, {{"visible", "MainMenuUI"}}, 8.0));
    EXPECT_FALSE(element(*game, "UserMenuUI")["visible"].get<bool>());
    EXPECT_EQ(text(*game, "GoldCoinsTxt"), "80");
    // The second version request follows the login; waiting for an idle network and a little
    // longer keeps the count from being read while that request is still under way.
    ASSERT_TRUE(until(*game, {{"net_idle", true}}, 2.0));
    settle(*game, 0.5);
    EXPECT_EQ(sent("/game/api/get_version"), 2u);
}

TEST(HomeMenuUpdateE2E, APublishedVersionOtherThanTheAppsIsAnnouncedAtStart) {
    TempFolder folder;
    std::ifstream shipped(std::string(KEEPUP_SOURCE_ROOT) + "/devserver/devserver.toml");
    std::string config((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string published = "android = \"1.0.0\"";
    // Guards the replacement below: with the text absent, find returns npos and replace would
    // throw instead of giving a readable failure.
    ASSERT_NE(config.find(published), std::string::npos);
    config.replace(config.find(published), published.size(), "android = \"0.9\"");
    const std::string configFile = (folder / "devserver.toml").string();
    // The unnamed stream is closed at the end of this statement, so the settings are completely
    // written before the server on the next line reads them.
    std::ofstream(configFile) << config;
    devserver_test::DevServerProcess server({"--config", configFile});

    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    DrivenGame game({"--data-dir", (folder / "data").string(), "--set",
                     "server.game_api=" + base + "/game/api/", "--set",
                     "server.web_api=" + base + "/web/api/", "--set", "server.web_root=" + base + "/"});
    EXPECT_TRUE(
        game.ok({{"cmd", "until"},
                 {"cond", {{"text", "infoText"}, {"equals", "New game update available to download"}}},
                 {"max_seconds", 3}})["met"]
            .get<bool>());
    EXPECT_TRUE(game.ok({{"cmd", "get"}, {"name", "msgBoxPanel"}})["visible"].get<bool>());
}

TEST_F(HomeMenuE2E, BackOnTheMainMenuAsksThenQuitsByButtonEscapeOrThePhonesBackKey) {
    const std::string ways[] = {"button", "Escape", "AC Back"};
    for (const std::string& how : ways) {
        SCOPED_TRACE(how);
        // The loop variable is a reference into the array, so the pointer difference is its index:
        // the accounts are player0, player1 and player2. Each way needs a game of its own because
        // the run ends with quitting.
        auto game = launchLoggedIn("player" + std::to_string(&how - ways));
        settle(*game, 0.5);
        if (how == "button")
            tap(*game, "MainMenuUI/BackBtn");
        else
            game->ok({{"cmd", "key"}, {"name", how}});
        // Two frames let the press take effect; after them the quit may have been asked about but
        // not yet requested. That takes the tap on QuitBtn.
        game->ok({{"cmd", "step"}, {"frames", 2}});
        EXPECT_FALSE(quitRequested(*game));
        tap(*game, "QuitBtn");
        EXPECT_TRUE(quitRequested(*game));
        EXPECT_EQ(game->finish(), 0);
    }
}
