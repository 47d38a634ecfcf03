/*
 * Drives the shop's two requests, the store list and the purchase, against a scripted HTTP peer
 * and checks what they leave behind. A test scripts the peer's answers, starts the game with
 * begin(), calls StoreBtn() or itmBuyButton(), and lets time pass with run(), runUntil() or
 * settle(). The outcome is then read from APIManager's static coins and items, the stored()
 * preferences and the home screen, which have to agree. Tests that loop over cases call TearDown()
 * and SetUp() themselves, so that one case's coins, items and messages don't reach the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "support/HangUpPeer.h"
#include "support/ServerPeerFixture.h"

namespace {

using Fields = ServerPeerFixture::Fields;

constexpr char kAccessStore[] = "/game/api/access_store";
constexpr char kBuyItem[] = "/game/api/buy_item";
constexpr char kViewingOffline[] = "No Internet Connection. You are viewing store Offline";
constexpr char kLoggedInElsewhere[] = "You have logged in on another device";

// The balance travels as a quoted string and the items as raw JSON: storeAnswer("90", "[2, 7]")
// gives "coin_balance":"90" and "items":[2, 7]. The items argument must therefore be a complete
// JSON array, "[]" when empty.
std::string storeAnswer(const std::string& coins, const std::string& items) {
    return R"({"type":"success","data":{"coin_balance":")" + coins + R"(","items":)" + items + "}}";
}

/// The shop's requests from a logged-in home screen with 150 coins.
class StoreRequests : public ServerPeerFixture {
  protected:
    void SetUp() override {
        ServerPeerFixture::SetUp();
        loggedIn();
    }
    // Hides the fixture's begin() and lets 0.1 s pass before a test taps anything. Flags a test
    // wants the game to find at start have to be written with store() before this call.
    void begin() {
        ServerPeerFixture::begin(0);
        run(0.1f);
    }
    APIManager& api() { return *APIManager::insta; }
    HomeUIManager& home() { return *HomeUIManager::Instance; }
    // Needs both a visible box and a matching text, so a message left in a closed box doesn't
    // count. The match is on a part of the text, which lets a test name only the start of a longer
    // message.
    bool messageShows(const std::string& text) {
        return shown(messages().msgBoxPanel) && messages().infoText->text().find(text) != std::string::npos;
    }
    bool loading() { return shown(messages().loadingBoxPanel); }
    bool shopOpen() { return shown(home().StoreUI); }
    /// Runs until the request task and its follow-up are done.
    void settle() {
        // The 25 s limit outlasts a request that gets no answer, which is given up after about 20
        // s. The wait ends at once if the overlay isn't up, so call this after the request has
        // started. Its result is dropped: a stuck overlay has to be caught by the caller's own
        // checks.
        runUntil([&] { return !loading(); }, 25.0f);
        run(1.0f);
    }
};

TEST_F(StoreRequests, TheStoreListPostsTheCustomerIdAndAppliesCoinsAndItemsThenOpensOnThePlayersPage) {
    peer->answer(kAccessStore, 200, storeAnswer("90", "[4, 5, 10, 7, 14]"));
    begin();
    api().StoreBtn();
    EXPECT_TRUE(loading());
    // ASSERT rather than EXPECT, because front() on an empty list would be undefined behaviour.
    ASSERT_TRUE(runUntil([&] { return received(kAccessStore).size() == 1; }, 2.0f));
    const test::ReceivedRequest sent = received(kAccessStore).front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(test::formFields(sent.body), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer secret-token");
    settle();

    EXPECT_TRUE(shopOpen());
    EXPECT_TRUE(shown(home().PlayerSelectionUI));
    EXPECT_FALSE(shown(home().MainMenuUI));
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 90.0f);
    // The stored balance has three decimals while the label below shows the plain "90".
    EXPECT_EQ(stored()["coin_balance"], "90.000");
    EXPECT_EQ(APIManager::localItems[7], 1);
    EXPECT_EQ(APIManager::localItems[14], 1);
    EXPECT_EQ(stored()["item_7"], "1");
    // Item ids, footballers and buttons are numbered differently: item 7 is footballer 3 and has
    // buy button 1, item 9 is footballer 5 and has buy button 3. The buy button's index is thus
    // the item id minus 6.
    EXPECT_FALSE(shown(&home().PlayerBuyBtns[1]->gameObject())) << "footballer 3 shows as owned";
    EXPECT_EQ(home().StoreCoinsTxt->text(), "90");
    EXPECT_FALSE(shown(messages().msgBoxPanel));
}

TEST_F(StoreRequests, TheServersListIsTheTruthForEveryItemAndAChoiceNoLongerOwnedFallsBack) {
    // Flags written on the device: a footballer of 300 coins, a ball and a background, all chosen.
    for (const char* key : {"item_9", "item_12", "item_17", "item_2"}) store(key, "1");
    store("CurrentPlayer", "5");
    store("CurrentBall", "3");
    store("CurrentBackground", "2");
    peer->answer(kAccessStore, 200, storeAnswer("90", "[2, 7]"));
    begin();
    api().StoreBtn();
    settle();

    // Items missing from the answer are written back as 0, both in memory and in storage, so a
    // flag set on the device can't outlive the server's list.
    for (int item : {9, 12, 17}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(APIManager::localItems[item], 0);
        EXPECT_EQ(stored()["item_" + std::to_string(item)], "0");
    }
    // The answer names only 2 and 7, yet 4, 5 and 10 count as owned too: they are the defaults
    // that the choices below fall back on.
    for (int item : {2, 4, 5, 7, 10}) EXPECT_EQ(APIManager::localItems[item], 1) << item;
    EXPECT_EQ(stored()["CurrentPlayer"], "1") << "footballer 5 is not owned: the default";
    EXPECT_EQ(stored()["CurrentBall"], "1");
    EXPECT_EQ(stored()["CurrentBackground"], "2") << "the owned background stays chosen";
    EXPECT_TRUE(shown(&home().PlayerBuyBtns[3]->gameObject())) << "footballer 5 is for sale again";
}

TEST_F(StoreRequests, AStoreListWithTheSameBalanceLeavesTheStoredBalanceAsItWas) {
    store("coin_balance", "150");
    peer->answer(kAccessStore, 200, storeAnswer("150", "[]"));
    begin();
    api().StoreBtn();
    settle();
    // A rewrite would have left "150.000", so the unchanged "150" shows that an equal balance
    // isn't stored again.
    EXPECT_EQ(stored()["coin_balance"], "150");
}

TEST_F(StoreRequests, AFailedStoreListOpensTheShopWithTheDevicesCopy) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool message;
    };
    // Only the server error announces the offline view. The other answers open the shop without
    // that message, and a 403, unlike a 401, doesn't log the player out.
    const Case cases[] = {
        {"server error", 500, R"({"type":"error","message":"down"})", true},
        {"not the token's account", 403, R"({"type":"error"})", false},
        {"a success that is not JSON", 200, "<html>ok</html>", false},
        {"a success without items", 200, R"({"type":"success","data":{"coin_balance":"10"}})", false},
    };
    for (const Case& c : cases) {
        // GoogleTest has already run SetUp() before the body, so each round first tears down and
        // then sets up again. The last round is left for GoogleTest's own TearDown().
        TearDown();
        SetUp();
        store("item_8", "1");
        peer->answer(kAccessStore, c.status, c.body);
        begin();
        api().StoreBtn();
        settle();
        EXPECT_TRUE(shopOpen()) << c.what;
        EXPECT_EQ(messageShows(kViewingOffline), c.message) << c.what;
        // The answer without items carries a balance of 10, but the coins stay at 150: an
        // incomplete answer is dropped whole, not applied in part.
        EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f) << c.what;
        EXPECT_EQ(APIManager::localItems[8], 1) << c.what;
    }
}

TEST_F(StoreRequests, AStoreListThatTimesOutOpensTheShopOffline) {
    peer->hold(kAccessStore);
    begin();
    api().StoreBtn();
    // Brackets the time limit: at 19.5 s the request is still waiting, and at 20.5 s it has been
    // given up and the shop is open.
    run(19.5f);
    EXPECT_FALSE(shopOpen());
    EXPECT_TRUE(loading());
    run(1.0f);
    EXPECT_TRUE(shopOpen());
    EXPECT_FALSE(loading());
    EXPECT_TRUE(messageShows(kViewingOffline));
    peer->releaseHeld();
}

TEST_F(StoreRequests, A401ToEitherRequestLogsOutAndTheShopStaysShut) {
    for (const char* path : {kAccessStore, kBuyItem}) {
        TearDown();
        SetUp();
        peer->answer(path, 401, R"({"type":"error","message":"Unauthenticated."})");
        begin();
        // Compares addresses, not text. This works because the loop's list is built from the same
        // two constants; a literal with the same path might not match.
        if (path == kAccessStore) {
            api().StoreBtn();
        } else {
            api().itmBuyButton("7");
        }
        ASSERT_TRUE(runUntil([&] { return messageShows(kLoggedInElsewhere); }, 3.0f)) << path;
        run(0.2f);
        EXPECT_FALSE(shown(HomeUIManager::Instance->StoreUI)) << path;
        EXPECT_EQ(stored().count("access_token"), 0u) << path;
        EXPECT_FALSE(loading()) << path;
    }
}

TEST_F(StoreRequests, ABuyPostsCustomerAndItemThenAppliesTheServersBalanceWithThreeDecimals) {
    peer->answer(kAccessStore, 200, storeAnswer("150", "[4, 5, 10]"));
    peer->answer(kBuyItem, 200, storeAnswer("40", "[4, 5, 10, 7]"));
    begin();
    api().StoreBtn();
    settle();
    api().itmBuyButton("7");
    // Waits for the request itself before settling, so that the form and headers can be read from
    // a list known to hold one entry.
    ASSERT_TRUE(runUntil([&] { return received(kBuyItem).size() == 1; }, 2.0f));
    const test::ReceivedRequest sent = received(kBuyItem).front();
    EXPECT_EQ(test::formFields(sent.body), (Fields{{"customer_id", "42"}, {"item_id", "7"}}));
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer secret-token");
    settle();

    EXPECT_TRUE(messageShows("Purchased successfully"));
    // The new balance is the server's figure, not a price taken off on the device: other tests
    // here buy the same item 7 and end at 50.
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 40.0f);
    EXPECT_EQ(stored()["coin_balance"], "40.000");
    EXPECT_EQ(APIManager::localItems[7], 1);
    EXPECT_EQ(stored()["item_7"], "1");
    EXPECT_FALSE(shown(&home().PlayerBuyBtns[1]->gameObject()));
    // Selection buttons count from footballer 1, so footballer 3 is index 2 here but index 1 among
    // the buy buttons.
    EXPECT_EQ(home().PlayerSelectionBtns[2]->label()->text(), "Select");
    EXPECT_TRUE(home().PlayerSelectionBtns[2]->interactable());
    EXPECT_EQ(home().StoreCoinsTxt->text(), "40");
}

TEST_F(StoreRequests, AFailedBuyShowsWhyAndChangesNothing) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* message;
    };
    // The server's own text is shown when type is "error" and the message isn't empty; an empty or
    // absent one becomes "Purchase error". Another type, or a 200 that can't be used, gives
    // "Something went wrong", while a failure status without JSON is reported as a connection
    // problem.
    const Case cases[] = {
        {"too few coins", 400, R"({"type":"error","message":"Not enough coins"})", "Not enough coins"},
        {"already owned", 400, R"({"type":"error","message":"Item already owned"})", "Item already owned"},
        {"not for sale", 400, R"({"type":"error","message":"This item is not for sale."})",
         "This item is not for sale."},
        {"an empty message", 400, R"({"type":"error","message":""})", "Purchase error"},
        {"no message at all", 400, R"({"type":"error"})", "Purchase error"},
        {"another type", 422, R"({"type":"invalid","message":"bad item"})", "Something went wrong"},
        {"a failure that is not JSON", 502, "<html>Bad Gateway</html>", "No Active Internet Connection"},
        {"a success that is not JSON", 200, "<html>ok</html>", "Something went wrong"},
        {"a success without data", 200, R"({"type":"success"})", "Something went wrong"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        peer->answer(kBuyItem, c.status, c.body);
        begin();
        // Copies taken after begin(), so whatever start-up writes is on both sides of the
        // comparison and only the purchase can make a difference.
        const auto itemsBefore = APIManager::localItems;
        const auto storedBefore = stored();
        api().itmBuyButton("7");
        settle();
        EXPECT_TRUE(messageShows(c.message)) << c.what << ": " << messages().infoText->text();
        EXPECT_FALSE(loading()) << c.what;
        EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f) << c.what;
        EXPECT_EQ(APIManager::localItems, itemsBefore) << c.what;
        EXPECT_EQ(stored(), storedBefore) << c.what;
    }
}

TEST_F(StoreRequests, ASuccessThatIsNotAStoreStateEndsQuietly) {
    // A 200 whose type isn't "success" is ignored even though it carries full data: applying it
    // would have set the coins to 0.
    peer->answer(kBuyItem, 200, R"({"type":"error","data":{"coin_balance":"0","items":[]}})");
    begin();
    api().itmBuyButton("7");
    settle();
    EXPECT_FALSE(shown(messages().msgBoxPanel));
    EXPECT_FALSE(loading());
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f);
}

TEST_F(StoreRequests, ABuyThatTimesOutOrLosesItsConnectionSaysSo) {
    peer->hold(kBuyItem);
    begin();
    api().itmBuyButton("7");
    run(20.5f);
    EXPECT_TRUE(messageShows("No Internet Connection."));
    EXPECT_FALSE(loading());
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f);
    peer->releaseHeld();

    TearDown();
    SetUp();
    test::HangUpPeer hangUp;
    // Has to come after SetUp() and before begin(), so that the game starts with the address of
    // the peer that hangs up.
    settings.gameApi = hangUp.url("/game/api/");
    begin();
    api().itmBuyButton("7");
    settle();
    EXPECT_TRUE(messageShows("No Active Internet Connection"));
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f);
}

TEST_F(StoreRequests, ABuyWhoseAnswerIsLostOrRefusedAsOwnedShowsTheShopAsTheServerHasIt) {
    struct Case {
        const char* what;
        bool lost;
        int status;
        const char* body;
        const char* message;
    };
    // When lost is set the request is held, and the status and body aren't used.
    const Case cases[] = {
        {"the answer never came", true, 0, "", "The purchase may have gone through"},
        {"already owned", false, 400, R"({"type":"error","message":"You already own this item."})",
         "You already own this item."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.lost)
            peer->hold(kBuyItem);
        else
            peer->answer(kBuyItem, c.status, c.body);
        // The server charged and granted the footballer all the same.
        peer->answer(kAccessStore, 200, storeAnswer("50", "[7]"));
        begin();
        api().itmBuyButton("7");
        // The store list is requested by the game itself after the failed buy. The limit is 25 s
        // because the lost case must first wait out the buy's own time limit of about 20 s.
        ASSERT_TRUE(runUntil([&] { return received(kAccessStore).size() == 1; }, 25.0f));
        settle();
        EXPECT_TRUE(messageShows(c.message)) << messages().infoText->text();
        // The 50 coins and item 7 can only come from the store list, as neither buy delivered a
        // balance or items.
        EXPECT_FLOAT_EQ(APIManager::currentCoins, 50.0f);
        EXPECT_EQ(stored()["coin_balance"], "50.000");
        EXPECT_EQ(APIManager::localItems[7], 1);
        EXPECT_FALSE(shown(&home().PlayerBuyBtns[1]->gameObject())) << "footballer 3 shows as owned";
        if (c.lost) peer->releaseHeld();
    }
}

TEST_F(StoreRequests, NothingIsSentOfflineWithoutAnItemOrWhileABuyIsUnderWay) {
    begin();
    engine->reachability().setOverride(false);
    api().itmBuyButton("7");
    // Checked without running a frame: the refusal comes straight from the call, before a request
    // is made.
    EXPECT_TRUE(messageShows("No Working Internet Connection"));
    engine->reachability().setOverride(true);
    api().itmBuyButton("");
    EXPECT_TRUE(messageShows("Invalid purchase"));
    // Gives a request sent by mistake time to reach the peer, otherwise the empty list would prove
    // little.
    run(0.5f);
    EXPECT_TRUE(received(kBuyItem).empty());

    peer->hold(kBuyItem);
    // The path is held as well as answered: this answer is delivered once releaseHeld() is called,
    // which gives the 50 coins below.
    peer->answer(kBuyItem, 200, storeAnswer("50", "[4, 5, 10, 7]"));
    // Two taps in the same frame, then a third once the request has reached the peer, cover the
    // guard both before and after sending.
    api().itmBuyButton("7");
    api().itmBuyButton("7");
    ASSERT_TRUE(runUntil([&] { return received(kBuyItem).size() == 1; }, 2.0f));
    api().itmBuyButton("7");
    run(0.5f);
    EXPECT_EQ(received(kBuyItem).size(), 1u) << "a second tap while the buy is under way sends nothing";
    peer->releaseHeld();
    settle();
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 50.0f);

    // Shows that the guard is lifted when a buy ends; a flag left set would block later purchases.
    api().itmBuyButton("8");
    EXPECT_TRUE(runUntil([&] { return received(kBuyItem).size() == 2; }, 2.0f)) << "the next buy goes out";
}

TEST_F(StoreRequests, WithoutTheConnectivityWatchNothingIsBought) {
    begin();
    ContinueAPI::insta->gameObject().destroy();
    // Time has to pass before the destroyed object is gone and insta is null, which is the state
    // the purchase must cope with.
    run(0.1f);
    ASSERT_EQ(ContinueAPI::insta, nullptr);
    api().itmBuyButton("7");
    run(0.5f);
    EXPECT_TRUE(received(kBuyItem).empty());
}

TEST_F(StoreRequests, ABoughtDoubleScoreBoosterIsOfferedInTheCompetitiveChoice) {
    peer->answer(kBuyItem, 200, storeAnswer("100", "[4, 5, 10, 14]"));
    begin();
    api().itmBuyButton("14");
    settle();
    home().CompetitiveSelectionBtn();
    // The object's name carries the item id. Item 14 is in the buy's answer and can be chosen; 15
    // isn't and stays disabled. No store list is needed in between.
    engine::GameObject& doubleScore = object("SetScoreMultipler(14)");
    EXPECT_TRUE(doubleScore.getComponent<engine::Button>()->interactable());
    EXPECT_FALSE(object("SetScoreMultipler(15)").getComponent<engine::Button>()->interactable());
}

}  // namespace
