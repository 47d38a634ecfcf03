/*
 * Opens the home scene's shop with chosen owned items and stored choices, and reads its pages back
 * as a player would see them. Ownership lives in stored "item_N" keys and in
 * APIManager::localItems, and the pages are built from the latter. Cases therefore store their
 * keys before open() starts the game, or change localItems and ask for a rebuild. The tests cover
 * labels, prices, tabs and which page a rebuild touches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

/// The home scene's shop, filled from the owned items and stored choices of each case.
class ShopPages : public GameSceneFixture {
  protected:
    HomeUIManager& home() { return *HomeUIManager::Instance; }
    void open() {
        start(0);
        frames(2);
        home().StoreBtn();
    }
    static std::string label(const engine::Button* button) { return button->label()->text(); }
    static bool shown(const engine::Button* button) { return button->gameObject().activeSelf(); }
    static bool shown(const engine::GameObject* page) { return page->activeSelf(); }
    /// Each selection button as the player reads it: its label, and "*" when it can be pressed.
    static std::vector<std::string> selection(const std::vector<engine::Button*>& buttons) {
        std::vector<std::string> read;
        for (const engine::Button* button : buttons)
            read.push_back(label(button) + (button->interactable() ? "*" : ""));
        return read;
    }
    static std::vector<bool> buyShown(const std::vector<engine::Button*>& buttons) {
        std::vector<bool> read;
        for (const engine::Button* button : buttons) read.push_back(shown(button));
        return read;
    }
    using Labels = std::vector<std::string>;
};

TEST_F(ShopPages, NothingBoughtShowsTheDefaultsSelectedAndEveryOtherItemForSale) {
    open();
    EXPECT_TRUE(shown(home().StoreUI));
    EXPECT_FALSE(shown(home().MainMenuUI));
    EXPECT_EQ(selection(home().PlayerSelectionBtns),
              (Labels{"Selected", "Locked", "Locked", "Locked", "Locked"}));
    // The first player is owned from the start and has no buy button, so there are four for five
    // players and PlayerBuyBtns[1] belongs to the third. The backgrounds instead have one for
    // each, with that of the default fourth hidden.
    EXPECT_EQ(buyShown(home().PlayerBuyBtns), (std::vector<bool>{true, true, true, true}));
    Labels prices;
    for (const engine::Button* button : home().PlayerBuyBtns) prices.push_back(label(button));
    EXPECT_EQ(prices, (Labels{"100", "150", "200", "300"}));

    home().BallSelectionUIBtn();
    EXPECT_EQ(selection(home().BallSelectionBtns), (Labels{"Selected", "Locked", "Locked", "Locked"}));
    EXPECT_EQ(buyShown(home().BallBuyBtns), (std::vector<bool>{true, true, true}));

    home().BackgroundSelectionUIBtn();
    EXPECT_EQ(selection(home().BackgroundSelectionBtns),
              (Labels{"Locked", "Locked", "Locked", "Selected", "Locked"}));
    EXPECT_EQ(buyShown(home().BackgroundBuyBtns), (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(label(home().BackgroundBuyBtns[4]), "250");

    home().BoosterShopBtn();
    EXPECT_EQ(home().Booster2xTxt->text(), "0");
    EXPECT_EQ(home().BoosterBuyTxt[2]->text(), "60");
    for (const engine::Button* button : home().BoosterBuyBtns) EXPECT_TRUE(button->interactable());
}

TEST_F(ShopPages, OwnedItemsCanBeChosenAndTheStoredChoiceIsMarked) {
    struct Case {
        const char* what;
        const char* key;
        const char* choice;
        Labels players, backgrounds;
    };
    // Every case owns player 3 (item 7) and the fifth background (item 17), and only the stored
    // choice differs. A stored CurrentPlayer of 3 marks index 2 as "Selected", while 9 matches no
    // button and leaves both owned players at "Select*".
    const Case cases[] = {
        {"player 3 chosen after buying it",
         "CurrentPlayer",
         "3",
         {"Select*", "Locked", "Selected", "Locked", "Locked"},
         {"Locked", "Locked", "Locked", "Selected", "Select*"}},
        {"the fifth background is item 17",
         "CurrentBackground",
         "5",
         {"Selected", "Locked", "Select*", "Locked", "Locked"},
         {"Locked", "Locked", "Locked", "Select*", "Selected"}},
        {"a stored choice outside the page names no button",
         "CurrentPlayer",
         "9",
         {"Select*", "Locked", "Select*", "Locked", "Locked"},
         {"Locked", "Locked", "Locked", "Selected", "Select*"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        store("item_7", "1");
        store("item_17", "1");
        store(c.key, c.choice);
        open();
        EXPECT_EQ(selection(home().PlayerSelectionBtns), c.players) << c.what;
        EXPECT_FALSE(shown(home().PlayerBuyBtns[1])) << c.what;
        home().BackgroundSelectionUIBtn();
        EXPECT_EQ(selection(home().BackgroundSelectionBtns), c.backgrounds) << c.what;
    }

    home().PlayerSelectionUIBtn();
    // The last case left 9 stored. Choosing player 3 must replace it and relabel the page at once,
    // with no frame run in between.
    home().SelectPlayer(3);
    EXPECT_EQ(SuperSecured::GetInt("CurrentPlayer", 0), 3);
    EXPECT_EQ(selection(home().PlayerSelectionBtns),
              (Labels{"Select*", "Locked", "Selected", "Locked", "Locked"}));
}

TEST_F(ShopPages, AHeldBoosterCannotBeBoughtAgainWhileTheOthersCan) {
    store("item_14", "1");
    open();
    home().BoosterShopBtn();
    EXPECT_EQ(home().Booster2xTxt->text(), "1");
    EXPECT_EQ(home().Booster3xTxt->text(), "0");
    // Item 14 is the first booster. Holding one disables its buy button rather than hiding it, and
    // the other two stay open for sale.
    EXPECT_FALSE(home().BoosterBuyBtns[0]->interactable());
    EXPECT_TRUE(home().BoosterBuyBtns[1]->interactable());
    EXPECT_TRUE(home().BoosterBuyBtns[2]->interactable());
}

TEST_F(ShopPages, TabsShowOnePageAtATimeAndTheShopAlwaysOpensOnThePlayers) {
    open();
    auto pages = [&] {
        return std::vector<bool>{shown(home().PlayerSelectionUI), shown(home().BallSelectionUI),
                                 shown(home().BackgroundSelectionUI), shown(home().BoosterUI)};
    };
    // The tab of the open page is the one that cannot be pressed. Gives its index, -1 when every
    // tab can be pressed, or -2 when more than one cannot, so a wrong state never passes for a
    // valid tab.
    auto currentTab = [&] {
        int current = -1;
        for (int i = 0; i < 4; ++i)
            if (!home().StoreUIButtons[i]->interactable()) current = current == -1 ? i : -2;
        return current;
    };
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(currentTab(), 0);
    home().BoosterShopBtn();
    EXPECT_EQ(pages(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(currentTab(), 3);

    home().HideStoreUI();
    EXPECT_TRUE(shown(home().MainMenuUI));
    // The shop was left on the boosters page, so this shows that opening it goes back to the
    // players instead of the last page.
    home().StoreBtn();
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(currentTab(), 0);
}

TEST_F(ShopPages, AfterABuyOnlyThePageOnShowIsRebuilt) {
    open();
    home().BallSelectionUIBtn();
    // Marks a ball (item 12) and a player (item 7) as owned directly in memory. Only the balls
    // page is open, so updateStoreUI() is expected to change that one and leave the player's buy
    // button showing.
    APIManager::localItems[12] = 1;
    APIManager::localItems[7] = 1;
    home().updateStoreUI();
    EXPECT_TRUE(shown(home().BallSelectionUI));
    EXPECT_FALSE(shown(home().BallBuyBtns[1])) << "the balls page shows the new ball";
    EXPECT_EQ(label(home().BallSelectionBtns[2]), "Select");
    EXPECT_TRUE(shown(home().PlayerBuyBtns[1])) << "the hidden players page waits for its tab";
}

TEST_F(ShopPages, TheUncalledShopBuyStoresTheKeyButShowsItOnlyOnceTheItemsAreRebuilt) {
    open();
    home().ShopBuyBtn("item_8");
    EXPECT_EQ(SuperSecured::GetInt("item_8", 0), 1);
    // The key is stored, but localItems still holds 0 and the page keeps offering the player.
    // SetLocaltem() has to bring the items up to date first, and LoadPlayerUI() then redraws the
    // page from them.
    EXPECT_EQ(APIManager::localItems[8], 0);
    EXPECT_TRUE(shown(home().PlayerBuyBtns[2]));
    APIManager::SetLocaltem();
    home().LoadPlayerUI();
    EXPECT_FALSE(shown(home().PlayerBuyBtns[2]));
}

}  // namespace
