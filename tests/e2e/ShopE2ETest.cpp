/*
 * Buys and selects items in the shop as a player would, and checks the result in the shop's
 * elements, in the game's login state and preferences, and in the server's account. SetUp()
 * creates the account, loggedInGame() starts a game on it, and openShop() must come before any
 * shop button is tapped. Item numbers index localItems and name the server's items, whereas button
 * indices count within one shop page type and the stored choices count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "e2e/ServerGameFixture.h"

namespace {

/// The shop of a logged-in account with 500 coins that owns only what every account owns.
class ShopE2E : public ServerGameFixture {
  protected:
    std::int64_t id = 0;
    std::string token;

    void SetUp() override {
        // Runs before the game is launched, so a test can still change the account before the
        // first check-up reads it.
        id = server.seedAccount(
            {{"user_name", "ada"}, {"coins", 500}, {"attempts", 3}, {"items", {4, 5, 10}}});
        token = server.login("ada");
    }
    std::unique_ptr<DrivenGame> loggedInGame() {
        auto game = launch();
        storeLogin(*game, id, token);
        // Past the first check-up, so that its answer cannot land in the middle of a buy.
        game->ok({{"cmd", "step"}, {"seconds", 3}, {"wall_ms", 2}});
        return game;
    }
    void openShop(DrivenGame& game) {
        tap(game, "StoreBtn");
        // Waits for the panel and for pending requests to end, then lets one more second pass
        // before the caller taps anything.
        ASSERT_TRUE(until(game, {{"all", {{{"visible", "PlayerSelectionUI"}}, {{"net_idle", true}}}}}, 5.0));
        game.ok({{"cmd", "step"}, {"seconds", 1}});
    }
    /// Taps a buy button and confirms, then waits for the answer's message.
    void buy(DrivenGame& game, const std::string& button) {
        tap(game, button);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(until(game, {{"visible", "itemConfirmPanel"}}, 1.0));
        tap(game, "itmBuyButtonConfirm");
        // Success and refusal both end in this state, so callers have to check infoText to tell
        // which one came.
        ASSERT_TRUE(
            until(game, {{"all", {{{"visible", "msgBoxPanel"}}, {{"hidden", "loadingBoxPanel"}}}}}, 10.0));
    }
    std::string text(DrivenGame& game, const std::string& name) {
        // An element without a text yields an empty string instead of an exception.
        return element(game, name).value("text", std::string());
    }
    devserver_test::Json account() {
        // Asks the server anew on every call, so the result reflects purchases made since the last
        // one.
        return server.admin("GET", "/admin/accounts/" + std::to_string(id)).json;
    }
    bool serverOwns(int item) {
        const auto items = account()["items"];
        return std::find(items.begin(), items.end(), item) != items.end();
    }
};

TEST_F(ShopE2E, ANewAccountBuysFootballerThreeSelectsItAndPlaysWithIt) {
    auto game = loggedInGame();
    openShop(*game);
    EXPECT_FALSE(element(*game, "StoreUIButtons[0]")["interactable"].get<bool>()) << "opens on the players";
    EXPECT_EQ(text(*game, "PlayerSelectionBtns[0]/Label"), "Selected");
    EXPECT_EQ(text(*game, "StoreCoinsTxt"), "500");
    // The price comes from the server's settings under the item number; at 150 coins, 350 of the
    // 500 must remain.
    const int price = server.admin("GET", "/admin/settings").json["prices"]["7"].get<int>();

    // The steps of buy() are written out here because the confirmation's name and price are
    // checked between the two taps.
    tap(*game, "PlayerBuyBtns[1]");
    ASSERT_TRUE(until(*game, {{"visible", "itemConfirmPanel"}}, 1.0));
    EXPECT_EQ(text(*game, "itemNameTxt"), "Footballer 3");
    EXPECT_EQ(text(*game, "itemPriceTxt"), "150 coins");
    tap(*game, "itmBuyButtonConfirm");
    ASSERT_TRUE(until(*game, {{"text", "infoText"}, {"equals", "Purchased successfully"}}, 5.0));
    ASSERT_TRUE(until(*game, {{"hidden", "loadingBoxPanel"}}, 2.0));
    EXPECT_EQ(text(*game, "StoreCoinsTxt"), std::to_string(500 - price));
    EXPECT_EQ(account()["coins"], 500 - price);
    EXPECT_TRUE(serverOwns(7));
    EXPECT_FALSE(element(*game, "PlayerBuyBtns[1]")["visible"].get<bool>());

    tap(*game, "closeMenu(msgBoxPanel)");
    // Footballer 3 has selection button 2 but buy button 1, as the two lists are numbered
    // differently.
    tap(*game, "PlayerSelectionBtns[2]");
    EXPECT_EQ(text(*game, "PlayerSelectionBtns[2]/Label"), "Selected");
    EXPECT_EQ(text(*game, "PlayerSelectionBtns[0]/Label"), "Select");
    // The stored choice counts from 1, so "3" matches Players[2], which must be the active one
    // after the scene change.
    EXPECT_EQ(prefs(*game)["CurrentPlayer"], "3");

    tap(*game, "StoreUI/BackBtn");
    tap(*game, "PracticePlayBtn");
    ASSERT_TRUE(until(*game, {{"scene", 1}}, 10.0));
    EXPECT_TRUE(element(*game, "Players[2]")["active"].get<bool>());
    EXPECT_FALSE(element(*game, "Players[0]")["active"].get<bool>());
}

TEST_F(ShopE2E, ABuyWithTooFewCoinsShowsTheRefusalAndChangesNothing) {
    // Lowered before the launch, so the first check-up already brings 50 coins into the game.
    server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"coins", 50}});
    auto game = loggedInGame();
    openShop(*game);
    EXPECT_FALSE(element(*game, "PlayerBuyBtns[3]")["visible"].get<bool>()) << "footballer 5 is on page 2";
    tap(*game, "PlayerSelectionUI/nextScreen");
    game->ok({{"cmd", "step"}, {"seconds", 1}});
    buy(*game, "PlayerBuyBtns[3]");
    EXPECT_EQ(text(*game, "infoText"), "You do not have enough coins to buy this item.");
    EXPECT_EQ(login(*game)["currentCoins"], 50);
    // The index is the item number: footballer 5 is item 9, bought with button 3.
    EXPECT_EQ(login(*game)["localItems"][9], 0);
    EXPECT_TRUE(element(*game, "PlayerBuyBtns[3]")["visible"].get<bool>());
    EXPECT_EQ(text(*game, "StoreCoinsTxt"), "50");
    EXPECT_EQ(account()["coins"], 50);
    EXPECT_FALSE(serverOwns(9));
}

TEST_F(ShopE2E, ADoubleScoreBoosterBoughtHereIsOfferedInTheCompetitiveChoice) {
    auto game = loggedInGame();
    openShop(*game);
    // Tab 3 holds the boosters; tabs 1 and 2, used in the restart test, hold the balls and the
    // backgrounds.
    tap(*game, "StoreUIButtons[3]");
    buy(*game, "BoosterBuyBtns[0]");
    EXPECT_EQ(text(*game, "infoText"), "Purchased successfully");
    tap(*game, "closeMenu(msgBoxPanel)");
    tap(*game, "StoreUI/BackBtn");

    tap(*game, "compeBtn");
    ASSERT_TRUE(until(*game, {{"visible", "CompetitiveGameSelectionUI"}}, 5.0));
    EXPECT_TRUE(element(*game, "SetScoreMultipler(14)")["interactable"].get<bool>());
    // Item 15 was not bought, so its choice must stay disabled although item 14 is now offered.
    EXPECT_FALSE(element(*game, "SetScoreMultipler(15)")["interactable"].get<bool>());
    EXPECT_EQ(login(*game)["localItems"][14], 1);
}

TEST_F(ShopE2E, WhatWasBoughtAndChosenIsStillSoAfterARestartAndTheServerAgrees) {
    {
        // This game lives in an inner block, so it has finished and is destroyed before the second
        // one opens the same data folder.
        auto game = loggedInGame();
        openShop(*game);
        tap(*game, "StoreUIButtons[1]");
        buy(*game, "BallBuyBtns[1]");
        tap(*game, "closeMenu(msgBoxPanel)");
        tap(*game, "BallSelectionBtns[2]");
        tap(*game, "StoreUIButtons[2]");
        tap(*game, "BackgroundSelectionUI/nextScreen");
        game->ok({{"cmd", "step"}, {"seconds", 1}});
        buy(*game, "BackgroundBuyBtns[4]");
        tap(*game, "closeMenu(msgBoxPanel)");
        tap(*game, "BackgroundSelectionBtns[4]");
        tap(*game, "StoreUIButtons[3]");
        buy(*game, "BoosterBuyBtns[0]");
        EXPECT_EQ(text(*game, "Booster2xTxt"), "1");
        // Holding one booster of a kind disables its buy button and leaves the other kind's button
        // usable.
        EXPECT_FALSE(element(*game, "BoosterBuyBtns[0]")["interactable"].get<bool>());
        EXPECT_TRUE(element(*game, "BoosterBuyBtns[1]")["interactable"].get<bool>());
        EXPECT_EQ(game->finish(), 0);
    }
    EXPECT_TRUE(serverOwns(12));
    EXPECT_TRUE(serverOwns(17));
    EXPECT_TRUE(serverOwns(14));

    // Uses launch() without storeLogin(), so the login itself must also have survived in the data
    // folder.
    auto game = launch();
    game->ok({{"cmd", "step"}, {"seconds", 1}, {"wall_ms", 2}});
    const auto items = login(*game)["localItems"];
    EXPECT_EQ(items[12], 1);
    EXPECT_EQ(items[17], 1);
    EXPECT_EQ(prefs(*game)["CurrentBall"], "3");
    EXPECT_EQ(prefs(*game)["CurrentBackground"], "5");
    // The booster is checked only after the shop has opened, while the ball and the background
    // must already be there from the start.
    openShop(*game);
    EXPECT_EQ(login(*game)["localItems"][14], 1) << "the server's list names the booster again";
    tap(*game, "StoreUIButtons[1]");
    EXPECT_EQ(text(*game, "BallSelectionBtns[2]/Label"), "Selected");
    EXPECT_FALSE(element(*game, "BallBuyBtns[1]")["visible"].get<bool>());
    tap(*game, "StoreUIButtons[2]");
    EXPECT_EQ(text(*game, "BackgroundSelectionBtns[4]/Label"), "Selected");
    EXPECT_EQ(text(*game, "BackgroundSelectionBtns[3]/Label"), "Select");
}

}  // namespace
