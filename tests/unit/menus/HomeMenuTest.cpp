/*
 * Drives the home menu by tapping named objects, pressing the back key or calling the menu's
 * handlers, and checks what is then shown, stored and chosen. A test usually writes the stored
 * values first and then opens the home scene, so that the menu comes up with them. The boosters
 * chosen for a game live in the static fields locItem1 and locItem2 of APIManager, so they can
 * outlast the panel they were chosen in, and several tests check that they are cleared. Where a
 * test needs more than one start, it runs TearDown and SetUp itself in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/SceneIndex.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

/// The home scene on a device without a network, so that nothing but the menu acts.
class HomeMenu : public GameSceneFixture {
  protected:
    void open() {
        start(0);
        engine->reachability().setOverride(false);
        frames(2);
    }
    // The login flag is stored as well, because the main menu is shown only to a logged-in player.
    void loggedInHolding(const char* item14, const char* item15, const char* item16) {
        store("login", "1");
        store("item_14", item14);
        store("item_15", item15);
        store("item_16", item16);
    }
    HomeUIManager& home() { return *HomeUIManager::Instance; }
    // Presses the object through the interface, which may refuse and then gives the reason;
    // handlers called directly on home() skip that check. A refusal ends only this helper, since a
    // fatal assertion returns from the function it stands in, so the calling test goes on and may
    // fail again further down.
    void tap(const std::string& name) {
        const auto refused = engine->ui().tap(object(name));
        ASSERT_FALSE(refused) << name << ": " << *refused;
        frames(1);
    }
    std::string text(const std::string& name) { return object(name).getComponent<engine::Text>()->text(); }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    bool interactable(const std::string& name) {
        return object(name).getComponent<engine::Button>()->interactable();
    }
    std::string message() { return MessageManager::insta->infoText->text(); }
    void closeMessage() { MessageManager::insta->closeMenu(*MessageManager::insta->msgBoxPanel); }
};

TEST_F(HomeMenu, TheStoredLoginFlagChoosesTheMainMenuOrTheAccountArea) {
    // Only "1" counts as logged in; "2" shows that being other than zero is not enough.
    for (const char* flag : {"1", "0", "2"}) {
        SCOPED_TRACE(flag);
        store("login", flag);
        open();
        const bool loggedIn = std::string(flag) == "1";
        EXPECT_EQ(shown("MainMenuUI"), loggedIn);
        EXPECT_EQ(shown("UserMenuUI"), !loggedIn);
        EXPECT_FALSE(shown("CompetitiveGameSelectionUI"));
        // Each flag needs a fresh start, so the loop runs the fixture's own teardown and setup.
        // They run after the last round too, which leaves a set-up fixture for the framework's
        // final TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(HomeMenu, TheCoinCounterShowsUpToSevenSignificantDigitsAndAWholeBalanceWithoutAPoint) {
    // 12345678 has eight digits, so it is rounded to seven, 1.234568, and written with an
    // exponent; 1234567 just fits and stays whole.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},       {1250.0f, "1250"},       {1250.5f, "1250.5"},
        {0.125f, "0.125"}, {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
        {99.99f, "99.99"},
    };
    for (const auto& [coins, shownText] : cases) EXPECT_EQ(coinCounterText(coins), shownText) << coins;

    store("login", "1");
    store("coin_balance", "1250.500");
    store("attempts_left", "7");
    open();
    EXPECT_EQ(text("GoldCoinsTxt"), "1250.5");
    EXPECT_EQ(text("SilverCoinsTxt"), "7");
}

TEST_F(HomeMenu, TheLevelDisplayShowsTheBadgeOfTheLevelAndNoneOutsideTheBadgeList) {
    store("login", "1");
    store("level_id", "3");
    store("level_name", "Gold");
    store("rating", "40");
    open();
    EXPECT_EQ(text("levelNametxt"), "Gold");
    EXPECT_EQ(text("ratingTxt"), "40");
    EXPECT_EQ(object("currentLevelImg").getComponent<engine::Image>()->sprite(), "ui/badge/3");
    EXPECT_TRUE(shown("currentLevelImg"));

    // The level is written straight to the field, so ResetUI has to be called for the display to
    // follow. 0 and 7 both lie outside the badge list and hide the image instead of keeping badge
    // 3.
    for (int level : {0, 7}) {
        APIManager::_level_id = level;
        home().ResetUI();
        EXPECT_FALSE(shown("currentLevelImg")) << level;
    }
}

TEST_F(HomeMenu, TheSoundSwitchTogglesOnlyTheTwoKnownSettings) {
    store("login", "1");
    open();
    auto sprite = [&] { return object("SetSoundsBtn/Icon").getComponent<engine::Image>()->sprite(); };
    EXPECT_EQ(sprite(), "ui/sound_on");
    auto muted = [] { return AudioManagerNew::instance->bgSource->mute(); };
    tap("SetSoundsBtn");
    EXPECT_EQ(SuperSecured::GetInt("Sound", -1), 0);
    EXPECT_EQ(sprite(), "ui/sound_off");
    EXPECT_TRUE(muted());
    tap("SetSoundsBtn");
    EXPECT_EQ(SuperSecured::GetInt("Sound", -1), 1);
    EXPECT_EQ(sprite(), "ui/sound_on");
    EXPECT_FALSE(muted());

    // A stored 2 is neither on nor off: a tap leaves both the number and the icon as they are
    // instead of switching to one of the two.
    SuperSecured::Set("Sound", std::int32_t{2});
    tap("SetSoundsBtn");
    EXPECT_EQ(SuperSecured::GetInt("Sound", -1), 2);
    EXPECT_EQ(sprite(), "ui/sound_on");
}

TEST_F(HomeMenu, TheBoosterChoiceOpensEmptyWithOnlyHeldBoostersPressable) {
    loggedInHolding("1", "0", "1");
    open();
    // Set to real items beforehand, so that the zeros checked below prove that opening the panel
    // clears them.
    APIManager::locItem1 = 15;
    APIManager::locItem2 = 16;
    // Empties the record of played sounds, so that the single click counted below comes from the
    // call that follows.
    engine->audio().takePlayed();
    home().CompetitiveSelectionBtn();
    const std::vector<engine::PlayedSound> played = engine->audio().takePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "click");
    frames(1);
    EXPECT_TRUE(shown("CompetitiveGameSelectionUI"));
    EXPECT_EQ(APIManager::locItem1, 0);
    EXPECT_EQ(APIManager::locItem2, 0);
    for (const char* label :
         {"CompetitiveBoosterTxts[0]", "CompetitiveBoosterTxts[1]", "GameSelectionReviveStatusTxt"})
        EXPECT_EQ(text(label), "Select") << label;
    // Items 14 and 16 are held once and 15 not at all, so the buttons of the first two can be
    // pressed and that of the third cannot.
    EXPECT_TRUE(interactable("SetScoreMultipler(14)"));
    EXPECT_FALSE(interactable("SetScoreMultipler(15)"));
    EXPECT_TRUE(interactable("ReviveSelectionBtn"));
    EXPECT_EQ(engine->ui().tap(object("SetScoreMultipler(15)")), "not interactable");
}

TEST_F(HomeMenu, AScoreBoosterPressedAgainIsDroppedAndAnotherReplacesIt) {
    loggedInHolding("1", "1", "1");
    open();
    home().CompetitiveSelectionBtn();
    frames(1);

    tap("SetScoreMultipler(14)");
    EXPECT_EQ(APIManager::locItem1, 14);
    EXPECT_EQ(text("CompetitiveBoosterTxts[0]"), "Selected");
    EXPECT_EQ(message(), "Added 2x booster in competition");
    // Choosing a booster opens a message, which is closed before the next tap; dropping one is
    // followed by the next tap directly.
    closeMessage();
    tap("SetScoreMultipler(14)");
    EXPECT_EQ(APIManager::locItem1, 0);
    EXPECT_EQ(text("CompetitiveBoosterTxts[0]"), "Select");
    EXPECT_EQ(text("CompetitiveBoosterTxts[1]"), "Select");

    tap("SetScoreMultipler(14)");
    closeMessage();
    tap("SetScoreMultipler(15)");
    EXPECT_EQ(APIManager::locItem1, 15);
    EXPECT_EQ(text("CompetitiveBoosterTxts[0]"), "Select");
    EXPECT_EQ(text("CompetitiveBoosterTxts[1]"), "Selected");
    EXPECT_EQ(message(), "Added 3x booster in competition");
    closeMessage();

    tap("ReviveSelectionBtn");
    EXPECT_EQ(APIManager::locItem2, 16);
    EXPECT_EQ(text("GameSelectionReviveStatusTxt"), "Selected");
    EXPECT_EQ(message(), "Added revive booster in competition");
    closeMessage();
    tap("ReviveSelectionBtn");
    EXPECT_EQ(APIManager::locItem2, 0);
    EXPECT_EQ(text("GameSelectionReviveStatusTxt"), "Select");
}

TEST_F(HomeMenu, OnlyTheCardsOfTheChosenBoostersAreFramedAndReopeningClearsTheFrames) {
    loggedInHolding("1", "1", "1");
    open();
    home().CompetitiveSelectionBtn();
    frames(1);
    auto framed = [this](const char* card) {
        return object(card).getComponent<engine::Image>()->style().outlineWidth > 2.0f;
    };
    tap("SetScoreMultipler(14)");
    closeMessage();
    tap("SetScoreMultipler(15)");
    closeMessage();
    tap("ReviveSelectionBtn");
    closeMessage();
    EXPECT_FALSE(framed("Booster2x"));
    EXPECT_TRUE(framed("Booster3x"));
    EXPECT_TRUE(framed("ReviveBooster"));

    tap("ReviveSelectionBtn");
    EXPECT_FALSE(framed("ReviveBooster"));
    // The 3x booster is still chosen at this point; its frame has to be gone after leaving the
    // panel and opening it again.
    tap("CompetitiveGameSelectionUI/BackBtn");
    home().CompetitiveSelectionBtn();
    frames(1);
    EXPECT_FALSE(framed("Booster3x"));
}

TEST_F(HomeMenu, BackClosesTheBoosterChoiceClearingItThenAsksBeforeQuittingFromTheMainMenu) {
    loggedInHolding("1", "1", "1");
    open();
    home().CompetitiveSelectionBtn();
    frames(1);
    tap("SetScoreMultipler(15)");
    closeMessage();
    tap("ReviveSelectionBtn");
    closeMessage();

    tap("CompetitiveGameSelectionUI/BackBtn");
    EXPECT_FALSE(shown("CompetitiveGameSelectionUI"));
    EXPECT_EQ(APIManager::locItem1, 0);
    EXPECT_EQ(APIManager::locItem2, 0);
    EXPECT_FALSE(engine->quitRequested());

    tap("MainMenuUI/BackBtn");
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_TRUE(shown("QuitConfirmUI"));
    tap("HideQuitConfirmUI");
    EXPECT_FALSE(shown("QuitConfirmUI"));
    EXPECT_FALSE(engine->quitRequested());

    tap("MainMenuUI/BackBtn");
    tap("QuitBtn");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(HomeMenu, BackClosesTheShopBeforeTheBoosterChoiceAndShowsTheMainMenuAgain) {
    loggedInHolding("1", "1", "1");
    open();
    ASSERT_NE(home().StoreUI, nullptr);
    home().CompetitiveSelectionBtn();
    // Builds by hand the state with shop and booster choice both open. Each BackBtn call closes
    // one layer: first the shop, which also brings the main menu back, then the choice, and
    // neither requests the quit.
    home().MainMenuUI->setActive(false);
    home().StoreUI->setActive(true);
    frames(1);

    home().BackBtn();
    EXPECT_FALSE(home().StoreUI->activeSelf());
    EXPECT_TRUE(shown("MainMenuUI"));
    EXPECT_TRUE(shown("CompetitiveGameSelectionUI"));
    home().BackBtn();
    EXPECT_FALSE(shown("CompetitiveGameSelectionUI"));
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(HomeMenu, TheBackKeyClosesAMessageFirstAndWaitsWhileTheLoadingOverlayIsUp) {
    store("login", "1");
    open();
    MessageManager::insta->loadingShow(true);
    engine->input().pressBack();
    frames(2);
    EXPECT_FALSE(engine->quitRequested());
    MessageManager::insta->loadingShow(false);

    // The message takes the first press; only the next one reaches the menu and brings up the
    // question before quitting.
    MessageManager::insta->showMessageBox("Read me");
    engine->input().pressBack();
    frames(2);
    EXPECT_FALSE(shown("msgBoxPanel"));
    EXPECT_FALSE(engine->quitRequested());

    engine->input().pressBack();
    frames(2);
    EXPECT_TRUE(shown("QuitConfirmUI"));
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(HomeMenu, TheBackKeyClosesThePanelInFrontInsteadOfQuitting) {
    // Opens the panels one after another, presses back once for each and expects the panel to
    // close without a quit. Being active in the hierarchy is asserted first, because a panel under
    // an inactive parent would pass the closing check without the key having done anything.
    const auto backClosesEach = [this](const std::vector<engine::GameObject*>& panels) {
        for (engine::GameObject* panel : panels) {
            ASSERT_NE(panel, nullptr);
            SCOPED_TRACE(panel->name());
            panel->setActive(true);
            ASSERT_TRUE(panel->activeInHierarchy());
            engine->input().pressBack();
            frames(2);
            EXPECT_FALSE(panel->activeInHierarchy());
            EXPECT_FALSE(engine->quitRequested());
        }
    };
    store("login", "1");
    open();
    OnlineUIManager& online = *OnlineUIManager::insta;
    home().StoreBtn();
    frames(1);
    backClosesEach({LevelStatusPanel::Instance->levelSystemPanel, VerifyUserPanel::Instance->verifyuserUI,
                    online.itemConfirmPanel, online.overidePanel});
    EXPECT_TRUE(shown("StoreUI"));  // the buy's confirmation closed, the shop behind it stayed

    TearDown();
    SetUp();
    // No login flag is stored this time, so the account area comes up, where the login and
    // registration panels are tried.
    open();
    backClosesEach({OnlineUIManager::insta->loginPanel, OnlineUIManager::insta->registrationPanel});
    engine->input().pressBack();
    frames(2);
    EXPECT_TRUE(shown("QuitConfirmUI")) << "the back key asks before quitting";
    backClosesEach({home().QuitConfirmUI});
}

TEST_F(HomeMenu, TheMenuShowsTheFootballerChosenInTheShop) {
    const auto shownFootballer = [this] {
        return object("HomeFootballer").getComponent<engine::Image>()->sprite();
    };
    struct Case {
        const char* stored;
        const char* sprite;
    };
    // An empty entry means that nothing is stored, and 99 matches no footballer; both fall back to
    // the first one. The middle case relies on the reset between rounds to take away the 3 stored
    // by the round before.
    for (const Case& c : {Case{"3", "footballer3/idle/1"}, Case{"", "footballer1/idle/1"},
                          Case{"99", "footballer1/idle/1"}}) {
        SCOPED_TRACE(c.stored);
        store("login", "1");
        if (*c.stored) store("CurrentPlayer", c.stored);
        open();
        EXPECT_EQ(shownFootballer(), c.sprite);
        TearDown();
        SetUp();
    }
    store("login", "1");
    store("item_1", "1");
    open();
    home().SelectPlayer(2);
    EXPECT_EQ(shownFootballer(), "footballer2/idle/1") << "chosen while the menu stands";
}

TEST_F(HomeMenu, TheLogoStandsClearOfThePracticeButtonAtEveryScreenSize) {
    for (const auto& [width, height] :
         {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        store("login", "1");
        start(0, width, height);
        frames(2);
        const engine::UiRect logo = engine->ui().frameOf(object("Logo"))->screenBounds();
        const engine::UiRect practice = engine->ui().frameOf(object("PracticePlayBtn"))->screenBounds();
        // On the y axis the logo has to end more than 2 before the button starts; merely not
        // overlapping is not enough.
        EXPECT_LT(logo.max().y + 2.0f, practice.min.y);
        TearDown();
        SetUp();
    }
}

TEST_F(HomeMenu, APracticeGameAfterACancelledCompetitiveChoiceHasNoScoreBooster) {
    loggedInHolding("1", "1", "1");
    open();
    home().CompetitiveSelectionBtn();
    frames(1);
    tap("SetScoreMultipler(15)");
    closeMessage();
    APIManager::locItem1 = 15;  // as if the choice had been left without Back
    home().HideCompetitiveGameSelectionUI();
    frames(1);

    tap("PracticePlayBtn");
    // The zero covers two steps together, closing the choice and pressing the practice button; the
    // test does not tell which of them clears the field.
    EXPECT_EQ(APIManager::locItem1, 0);
    EXPECT_EQ(SuperSecured::GetString("GameType", ""), "Practice");
    ASSERT_TRUE(runUntil([&] { return engine->scenes().activeIndex() == kGameScene; }, 1.0f));
}

TEST_F(HomeMenu, TheTutorialButtonsOpenTheTutorialSceneSayingWhetherThePagesAreWanted) {
    for (const bool pages : {true, false}) {
        SCOPED_TRACE(pages);
        store("login", "1");
        open();
        // Starts from the opposite value, so that the flag can only be right if the button has set
        // it.
        APIManager::isTutorial = !pages;
        tap(pages ? "TutorialBtn(true)" : "TutorialBtn(false)");
        EXPECT_EQ(APIManager::isTutorial, pages);
        EXPECT_EQ(engine->scenes().activeIndex(), 2);
        TearDown();
        SetUp();
    }
}

}  // namespace
