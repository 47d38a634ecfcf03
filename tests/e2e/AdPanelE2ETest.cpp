/*
 * Follows the ads from the server's list to the panel at game over, and the taps on them back to
 * the server's tracking. A test logs a player in, lets the ads load with settle, starts a practice
 * game and waits for the ball to fall. Real pauses matter throughout, because lists, pictures and
 * reports travel to a separate server while the frames run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/ServerGameFixture.h"

namespace {

/// A logged-in player's game over with the development server's ads.
class AdPanelE2E : public ServerGameFixture {
  protected:
    std::unique_ptr<DrivenGame> launchLoggedIn() {
        // The account and its token must exist on the server before storeLogin can put them into
        // the running game.
        const std::int64_t id = server.seedAccount({{"user_name", "ada"}});
        const std::string token = server.login("ada");
        auto game = launch();
        storeLogin(*game, id, token);
        return game;
    }
    Json counts() const { return server.admin("GET", "/admin/tracking").json["counts"]; }
    /// Frames with real pauses, so that answers of the server land.
    static void settle(DrivenGame& game, double seconds) {
        game.ok({{"cmd", "step"}, {"seconds", seconds}, {"wall_ms", 3}});
    }
};

}  // namespace

TEST_F(AdPanelE2E, AGameOverShowsEveryAdAndTheCardsReportAndOpenTheirLinks) {
    auto game = launchLoggedIn();
    settle(*game, 1.0);
    tap(*game, "PracticePlayBtn");
    ASSERT_TRUE(until(*game, {{"scene", 1}}, 25.0)) << "through the gate, once the ads are in";
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 30.0)) << "the ball falls and the game ends";

    const std::vector<std::string> names{R"(Jollof "Party" Pack)", "Free Football Clinic", "Boots Repair"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string card = "AdCard[" + std::to_string(k) + "]";
        EXPECT_EQ(element(*game, card + "/nameText")["text"], names[k]);
        EXPECT_TRUE(element(*game, card)["visible"].get<bool>()) << card;
    }
    EXPECT_FALSE(element(*game, "AdCard[3]")["exists"].get<bool>());
    EXPECT_FALSE(element(*game, "closeButtonObj")["interactable"].get<bool>());
    // Uses send rather than ok, because the tap is expected to be refused.
    EXPECT_FALSE(game->send({{"cmd", "tap"}, {"name", "closeButtonObj"}})["ok"].get<bool>());

    // The first wait uses up 29 seconds and must fail, the second must succeed within 1.5 more, so
    // the countdown ends between 29 and 30.5 seconds.
    EXPECT_FALSE(until(*game, {{"hidden", "adShowCounter"}}, 29.0));
    ASSERT_TRUE(until(*game, {{"hidden", "adShowCounter"}}, 1.5));
    EXPECT_TRUE(element(*game, "closeButtonObj")["interactable"].get<bool>());

    tap(*game, "AdCard[0]/clickAd");
    settle(*game, 1.0);
    tap(*game, "AdCard[2]/callAd");
    settle(*game, 1.0);
    // The repeated taps open their links again but are not reported again: four links are opened,
    // while the counts below hold one click and one call.
    tap(*game, "AdCard[0]/clickAd");
    tap(*game, "AdCard[2]/callAd");
    settle(*game, 1.0);
    EXPECT_EQ(game->ok({{"cmd", "opened"}})["opened"],
              Json({"https://shop.example.com/jollof-party-pack", "tel:+2348033333333",
                    "https://shop.example.com/jollof-party-pack", "tel:+2348033333333"}));

    // The restart waits at the gate for the list that the closing asked for.
    tap(*game, "closeButtonObj");
    tap(*game, "GameRestartBtn");
    settle(*game, 2.0);
    EXPECT_FALSE(element(*game, "adObj")["visible"].get<bool>());
    EXPECT_EQ(counts(),
              Json({{"dorvik_ads_view", 3}, {"dorvik_ads_view_click", 1}, {"dorvik_ads_call_now", 1}}));
    const Json reports = server.admin("GET", "/admin/tracking").json["reports"];
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0]["customer_id"], reports[1]["customer_id"]);
    EXPECT_FALSE(reports[0]["ip_address"].get<std::string>().empty());
    // One request came before the game and one from closing the panel.
    EXPECT_EQ(server.admin("GET", "/admin/requests?path=/web/api/dorvik_ads").json.size(), 2u)
        << "closing the panel asks for the next list";
}

TEST_F(AdPanelE2E, APictureThatFailsLeavesOneGameOverWithoutAdsAndTheNextLoadShowsThem) {
    // Set before the launch, because the ads load in the first second. The pattern covers the
    // pictures but not the list, and sticky keeps it in force until it is cleared.
    server.admin("POST", "/admin/faults", {{"path", "/web/ads/*"}, {"status", 404}, {"sticky", true}});
    auto game = launchLoggedIn();
    settle(*game, 1.0);
    tap(*game, "PracticePlayBtn");
    ASSERT_TRUE(until(*game, {{"visible", "GameOverUI"}}, 40.0));
    settle(*game, 1.0);
    EXPECT_FALSE(element(*game, "adObj")["visible"].get<bool>());
    // Shows that the picture was asked for, so the panel is missing because of the failure and not
    // for want of a request.
    EXPECT_FALSE(server.admin("GET", "/admin/requests?path=/web/ads/1.png").json.empty());

    server.admin("POST", "/admin/faults/clear", Json::object());
    tap(*game, "GameRestartBtn");
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 40.0)) << "the game over asked for the ads again";
    EXPECT_EQ(element(*game, "AdCard[2]/nameText")["text"], "Boots Repair");
}

TEST_F(AdPanelE2E, TheSupportButtonCallsTheSupportLine) {
    auto game = launchLoggedIn();
    settle(*game, 1.0);
    tap(*game, "PracticePlayBtn");
    ASSERT_TRUE(until(*game, {{"visible", "adObj"}}, 40.0));
    tap(*game, "Callingis(1)");
    EXPECT_EQ(game->ok({{"cmd", "opened"}})["opened"], Json({"tel:+2348001234567"}));
}
