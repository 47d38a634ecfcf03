/*
 * Plays the home scene against a development server and checks what the game takes over from
 * outside: network state, account figures and a login made elsewhere. The server's admin calls
 * prepare or change an account and show which requests arrived, while driver commands advance game
 * time and read the login state and the stored preferences. A login has to be stored before the
 * first step, since the game reads it when its first frame starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/ServerGameFixture.h"

using Json = nlohmann::json;

namespace {

constexpr char kNotice[] =
    "You have logged in on another device so you will be logged out of this device and all data in this "
    "device will be lost.";

using ServerClientE2E = ServerGameFixture;

TEST_F(ServerClientE2E, TheNoInternetOverlayFollowsTheNetworkAtTheNextProbe) {
    auto game = launch();
    game->ok({{"cmd", "step"}, {"seconds", 1}, {"wall_ms", 2}});
    EXPECT_FALSE(game->ok({{"cmd", "get"}, {"name", "internetCheckPanel"}})["visible"].get<bool>());

    game->ok({{"cmd", "network"}, {"reachable", false}});
    // One second has already run, so this wait ends at 5.0 s, and the next one reaches 5.5 s and
    // spans the probe.
    EXPECT_FALSE(until(*game, {{"visible", "internetCheckPanel"}}, 4.0))
        << "not before the next probe at 5.2 s";
    EXPECT_TRUE(until(*game, {{"visible", "internetCheckPanel"}}, 0.5));

    game->ok({{"cmd", "network"}, {"reachable", true}});
    EXPECT_TRUE(until(*game, {{"hidden", "internetCheckPanel"}}, 5.5));
}

TEST_F(ServerClientE2E, TheCheckUpRefreshesCoinsAndAttemptsFromTheServer) {
    const std::int64_t id = server.seedAccount({{"user_name", "ada"}, {"coins", 500}, {"attempts", 4}});
    const std::string token = server.login("ada");
    auto game = launch();
    storeLogin(*game, id, token);

    game->ok({{"cmd", "step"}, {"seconds", 3}, {"wall_ms", 2}});
    EXPECT_EQ(login(*game)["currentCoins"], 500);
    EXPECT_EQ(login(*game)["currentAttempt"], 4);
    EXPECT_EQ(prefs(*game)["coin_balance"], "500.000");
    EXPECT_EQ(prefs(*game)["attempts_left"], "4");

    const auto sent = server.admin("GET", "/admin/requests?path=/game/api/check_up").json;
    ASSERT_EQ(sent.size(), 1u) << sent.dump();
    EXPECT_EQ(sent[0]["authorization"], "bearer");
    EXPECT_EQ(sent[0]["token_customer_id"], id);
    EXPECT_EQ(sent[0]["accept"], "application/json");
    // Comparing the dumped text pins down a single field whose value is a string: account 7 must
    // give [["customer_id","7"]].
    EXPECT_EQ(sent[0]["fields"].dump(), R"([["customer_id",")" + std::to_string(id) + R"("]])");

    server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"coins", 120}, {"attempts", 2}});
    // The account changed only on the server, so the new figures can reach the game only through a
    // later check-up.
    game->ok({{"cmd", "step"}, {"seconds", 30}, {"wall_ms", 1}});
    EXPECT_EQ(login(*game)["currentCoins"], 120);
    EXPECT_EQ(login(*game)["currentAttempt"], 2);
    EXPECT_EQ(prefs(*game)["coin_balance"], "120.000");
}

TEST_F(ServerClientE2E, ALoginOnAnotherDeviceWipesTheStoreAndTheClosedNoticeQuits) {
    const std::int64_t id = server.seedAccount({{"user_name", "ada"}, {"coins", 500}});
    const std::string token = server.login("ada", "password123", "android-this-device");
    // This second login comes after the one whose token the game holds, which makes the game's
    // device the outdated one.
    server.login("ada", "password123", "android-other-device");
    auto game = launch();
    storeLogin(*game, id, token);
    game->ok({{"cmd", "prefs"}, {"set", {{"tnc", "1"}, {"Sound", "0"}, {"item_6", "1"}}}});

    ASSERT_TRUE(until(*game, {{"text", "infoText"}, {"equals", kNotice}}, 4.0));
    EXPECT_TRUE(until(*game, {{"visible", "msgBoxPanel"}}, 0.1));
    // The whole store is compared, so the login, the accepted terms, the sound setting and item_6
    // must all be gone.
    EXPECT_EQ(prefs(*game), (Json{{"item_14", "0"}, {"item_15", "0"}, {"item_16", "0"}}));
    EXPECT_TRUE(login(*game)["logOut"].get<bool>());
    game->ok({{"cmd", "step"}, {"seconds", 1}});
    // Time alone must not quit the game; closing the notice does.
    EXPECT_FALSE(game->ok({{"cmd", "state"}})["quit_requested"].get<bool>());

    game->ok({{"cmd", "tap"}, {"name", "closeMenu(msgBoxPanel)"}});
    EXPECT_TRUE(game->ok({{"cmd", "state"}})["quit_requested"].get<bool>());
    EXPECT_EQ(game->finish(), 0);
}

}  // namespace
