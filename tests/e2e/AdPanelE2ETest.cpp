#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

/// A logged-in player's game over with the development server's ads.
class AdPanelE2E : public ::testing::Test {
  protected:
    TempFolder folder;
    devserver_test::DevServerProcess server;

    std::unique_ptr<DrivenGame> launchLoggedIn() {
        const std::int64_t id = server.seedAccount({{"user_name", "ada"}});
        const std::string token = server.login("ada");
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        auto game = std::make_unique<DrivenGame>(std::vector<std::string>{
            "--data-dir", folder.path().string(), "--seed", "3", "--scene", "0", "--set",
            "server.game_api=" + base + "/game/api/", "--set", "server.web_api=" + base + "/web/api/", "--set",
            "server.web_root=" + base + "/"});
        game->ok({{"cmd", "prefs"},
                  {"set",
                   {{"login", "1"},
                    {"customer_id", std::to_string(id)},
                    {"access_token", token},
                    {"coin_balance", "0.000"},
                    {"attempts_left", "0"}}}});
        return game;
    }
    static bool until(DrivenGame& game, const Json& condition, double seconds) {
        return game.ok({{"cmd", "until"}, {"cond", condition}, {"max_seconds", seconds}})["met"].get<bool>();
    }
    static Json get(DrivenGame& game, const std::string& name) { return game.ok({{"cmd", "get"}, {"name", name}}); }
    Json counts() const { return server.admin("GET", "/admin/tracking").json["counts"]; }
    /// Frames with real pauses, so that answers of the server land.
    static void settle(DrivenGame& game, double seconds) {
        game.ok({{"cmd", "step"}, {"seconds", seconds}, {"wall_ms", 3}});
    }
};

TEST_F(AdPanelE2E, AGameOverShowsEveryAdAndTheCardsReportAndOpenTheirLinks) {
    auto game = launchLoggedIn();
    settle(*game, 2.0);
    ASSERT_TRUE(until(*game, {{"net_idle", true}}, 5.0));
    game->ok({{"cmd", "load"}, {"scene", 1}});
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 30.0)) << "the ball falls and the game ends";

    const std::vector<std::string> names{R"(Jollof "Party" Pack)", "Free Football Clinic", "Boots Repair"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string card = "AdCard[" + std::to_string(k) + "]";
        EXPECT_EQ(get(*game, card + "/nameText")["text"], names[k]);
        EXPECT_TRUE(get(*game, card)["visible"].get<bool>()) << card;
    }
    EXPECT_FALSE(get(*game, "AdCard[3]")["exists"].get<bool>());
    EXPECT_FALSE(get(*game, "closeButtonObj")["interactable"].get<bool>());
    EXPECT_FALSE(game->send({{"cmd", "tap"}, {"name", "closeButtonObj"}})["ok"].get<bool>());

    EXPECT_FALSE(until(*game, {{"hidden", "adShowCounter"}}, 29.0));
    ASSERT_TRUE(until(*game, {{"hidden", "adShowCounter"}}, 1.5));
    EXPECT_TRUE(get(*game, "closeButtonObj")["interactable"].get<bool>());

    game->ok({{"cmd", "tap"}, {"name", "AdCard[0]/clickAd"}});
    settle(*game, 1.0);
    game->ok({{"cmd", "tap"}, {"name", "AdCard[2]/callAd"}});
    settle(*game, 1.0);
    game->ok({{"cmd", "tap"}, {"name", "AdCard[0]/clickAd"}});
    game->ok({{"cmd", "tap"}, {"name", "AdCard[2]/callAd"}});
    settle(*game, 1.0);
    EXPECT_EQ(game->ok({{"cmd", "opened"}})["opened"],
              Json({"https://shop.example.com/jollof-party-pack", "tel:+2348033333333",
                    "https://shop.example.com/jollof-party-pack", "tel:+2348033333333"}));

    game->ok({{"cmd", "tap"}, {"name", "closeButtonObj"}});
    settle(*game, 2.0);
    EXPECT_FALSE(get(*game, "adObj")["visible"].get<bool>());
    EXPECT_EQ(counts(), Json({{"dorvik_ads_view", 3}, {"dorvik_ads_view_click", 1}, {"dorvik_ads_call_now", 1}}));
    const Json reports = server.admin("GET", "/admin/tracking").json["reports"];
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0]["customer_id"], reports[1]["customer_id"]);
    EXPECT_FALSE(reports[0]["ip_address"].get<std::string>().empty());
    EXPECT_EQ(server.admin("GET", "/admin/requests?path=/web/api/dorvik_ads").json.size(), 2u)
        << "closing the panel asks for the next list";
}

TEST_F(AdPanelE2E, TheSupportButtonCallsTheSupportLine) {
    auto game = launchLoggedIn();
    settle(*game, 2.0);
    ASSERT_TRUE(until(*game, {{"net_idle", true}}, 5.0));
    game->ok({{"cmd", "load"}, {"scene", 1}});
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 30.0));
    game->ok({{"cmd", "tap"}, {"name", "Callingis(1)"}});
    EXPECT_EQ(game->ok({{"cmd", "opened"}})["opened"], Json({"tel:+2348001234567"}));
}

}  // namespace
