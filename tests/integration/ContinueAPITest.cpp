/*
 * Checks what the home scene does in the background: a periodic check-up of the player's account
 * and a watch on whether the site can be reached. A test first prepares stored values and the
 * peer's answers, then calls begin(), and run() or runUntil() lets the timers fire and the answers
 * come in. What happened is read from three places that must agree: the requests the peer
 * received, the static fields of APIManager, and the stored values. Because those fields are
 * static, tests that loop over cases rebuild the fixture before each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/ui/Text.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"
#include "support/HangUpPeer.h"
#include "support/LoopbackPeer.h"
#include "support/ServerPeerFixture.h"

namespace {

using Fields = ServerPeerFixture::Fields;
using Stored = ServerPeerFixture::Stored;

constexpr char kCheckUp[] = "/game/api/check_up";

// Splices `data` in as raw JSON without quoting or escaping it, so a caller can pass an object, an
// array, null or a value of the wrong type.
std::string checkUpAnswer(const std::string& data) { return R"({"type":"success","data":)" + data + "}"; }

/// The home scene's background work against a loopback peer.
using BackgroundRequests = ServerPeerFixture;

// The first request must fall between 1.9 s and 2.4 s. Another 29.5 s ends at 31.9 s at the
// latest, just before the second one is due at 32 s, and the last wait gives that one a further
// second to show up.
TEST_F(BackgroundRequests, TheCheckUpPostsTheCustomerIdWithTheTokenTwoSecondsAfterStartThenEveryThirty) {
    loggedIn();
    peer->answer(kCheckUp, 200, checkUpAnswer(R"({"attempts_left":3,"coin_balance":"150"})"));
    begin();
    run(1.9f);
    EXPECT_TRUE(received(kCheckUp).empty());
    ASSERT_TRUE(runUntil([&] { return received(kCheckUp).size() == 1; }, 0.5f));

    const test::ReceivedRequest sent = received(kCheckUp).front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(test::formFields(sent.body), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer secret-token");

    run(29.5f);
    EXPECT_EQ(received(kCheckUp).size(), 1u);
    EXPECT_TRUE(runUntil([&] { return received(kCheckUp).size() == 2; }, 1.0f));
}

TEST_F(BackgroundRequests, NoCheckUpIsSentLoggedOutOfflineOrWithoutACustomerId) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each case takes away one condition for sending: the login, the network, or the customer id.
    for (const Case& c : {
             Case{"logged out", [this] { store("customer_id", "42"); }},
             Case{"offline",
                  [this] {
                      loggedIn();
                      engine->reachability().setOverride(false);
                  }},
             Case{"no customer id", [this] { store("login", "1"); }},
         }) {
        // GoogleTest runs these two only once per test, so the loop calls them itself to give each
        // case a fresh scene and storage.
        TearDown();
        SetUp();
        begin();
        c.arrange();
        // The case changes storage after begin() has run, so the login state has to be loaded
        // again before the first tick at 2 s.
        APIManager::loadLoginState();
        run(2.5f);
        // The 2.5 s above cover the timer's first tick. Calling the method directly shows that
        // nothing is sent on that route either.
        ContinueAPI::insta->checkupData();
        run(0.5f);
        EXPECT_TRUE(received(kCheckUp).empty()) << c.name;
    }
}

TEST_F(BackgroundRequests, AnAnswerRefreshesCoinsAttemptsAndLevelInMemoryAndStorage) {
    loggedIn();
    peer->answer(
        kCheckUp, 200,
        checkUpAnswer(R"({"attempts_left":7,"coin_balance":"250.5","level_name":"Level 3","level_id":3,)"
                      R"("rating":12})"));
    begin();
    // The level id starts at 2 after loggedIn(), so seeing 3 means that the answer has been
    // applied.
    ASSERT_TRUE(runUntil([&] { return APIManager::_level_id == 3; }, 4.0f));
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 250.5f);
    EXPECT_EQ(APIManager::currentAttempt, 7);
    EXPECT_EQ(APIManager::_level_name, "Level 3");
    EXPECT_EQ(APIManager::_rating, 12);
    const Stored after = stored();
    // The balance is stored with three decimals, so "250.5" in the answer becomes "250.500" in
    // storage.
    EXPECT_EQ(after.at("coin_balance"), "250.500");
    EXPECT_EQ(after.at("attempts_left"), "7");
    EXPECT_EQ(after.at("level_name"), "Level 3");
    EXPECT_EQ(after.at("level_id"), "3");
    EXPECT_EQ(after.at("rating"), "12");
    EXPECT_FALSE(shown(messages().msgBoxPanel)) << "the check-up shows nothing";
}

TEST_F(BackgroundRequests, AnUnchangedBalanceIsNotRewritten) {
    loggedIn();
    // A rewrite would store "150.000". The text "150" can only survive if the balances are
    // compared as numbers, where 150 equals the answer's "150.0", and the write is skipped.
    store("coin_balance", "150");  // as an older build might have stored it
    peer->answer(
        kCheckUp, 200,
        checkUpAnswer(R"({"attempts_left":3,"coin_balance":"150.0","level_name":"Level 2","level_id":2,)"
                      R"("rating":6})"));
    begin();
    // The balance does not change here, so the rating is what tells that the answer has been
    // handled.
    ASSERT_TRUE(runUntil([&] { return APIManager::_rating == 6; }, 4.0f));
    EXPECT_EQ(stored().at("coin_balance"), "150");
}

TEST_F(BackgroundRequests, AnAnswerWithoutUsableLevelValuesStillAppliesCoinsAndAttempts) {
    loggedIn();
    // The level id is a string instead of a number, and name and rating are absent. The level part
    // is ignored as a whole while coins and attempts go through.
    peer->answer(kCheckUp, 200, checkUpAnswer(R"({"attempts_left":9,"coin_balance":"10","level_id":"4"})"));
    begin();
    ASSERT_TRUE(runUntil([&] { return APIManager::currentAttempt == 9; }, 4.0f));
    run(0.5f);
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 10.0f);
    EXPECT_EQ(APIManager::_level_id, 2);
    EXPECT_EQ(stored().at("level_id"), "2");
}

TEST_F(BackgroundRequests, MalformedAnswersAndFailuresChangeNothingAndShowNothing) {
    struct Case {
        int status;
        std::string body;
    };
    // The values differ from the starting 150 coins, 3 attempts and level 2, so even a partly
    // applied answer would show. The check-up needs type "success", a whole number for
    // attempts_left that fits its range, and a numeric string for coin_balance. If one of these is
    // wrong the valid fields are dropped too, as with level 5 in the answer that lacks
    // attempts_left.
    const std::vector<Case> cases = {
        {200, R"({"data":{"attempts_left":9,"coin_balance":"999"}})"},
        {200, R"({"type":"success"})"},
        {200, R"({"type":"error","data":{"attempts_left":9,"coin_balance":"999"}})"},
        {200, checkUpAnswer(R"({"coin_balance":"999","level_id":5,"level_name":"Level 5","rating":1})")},
        {200, checkUpAnswer(R"({"attempts_left":9,"coin_balance":999})")},
        {200, checkUpAnswer(R"({"attempts_left":"9","coin_balance":"999"})")},
        {200, checkUpAnswer(R"({"attempts_left":9.5,"coin_balance":"999"})")},
        {200, checkUpAnswer(R"({"attempts_left":99999999999,"coin_balance":"999"})")},
        {200, checkUpAnswer(R"({"attempts_left":9,"coin_balance":"lots"})")},
        {200, checkUpAnswer(R"([9,"999"])")},
        {200, checkUpAnswer("null")},
        {200, R"({"type":"success","data":{"attempts_left":9,"coin_balance":"999")"},
        {200, "<html><body>Service Unavailable</body></html>"},
        {200, ""},
        {200, std::string("\0\xff\xfe", 3)},
        {500, checkUpAnswer(R"({"attempts_left":9,"coin_balance":"999"})")},
        {403, R"({"type":"error","message":"Forbidden"})"},
        {404, "not found"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        loggedIn();
        peer->answer(kCheckUp, c.status, c.body);
        // Taken before begin(), so a write made while the scene starts would be noticed as well.
        const Stored before = stored();
        begin();
        ASSERT_TRUE(runUntil([&] { return !received(kCheckUp).empty(); }, 3.0f));
        // The wait above ends when the request reaches the peer. The answer still has to travel
        // back and be handled before "nothing changed" means anything.
        run(1.5f);
        EXPECT_EQ(stored(), before) << c.status << " " << c.body;
        EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f) << c.body;
        EXPECT_EQ(APIManager::currentAttempt, 3) << c.body;
        EXPECT_EQ(APIManager::_level_id, 2) << c.body;
        EXPECT_FALSE(APIManager::logOut);
        EXPECT_FALSE(shown(messages().msgBoxPanel)) << c.body;
    }
}

TEST_F(BackgroundRequests, ADroppedConnectionOrATimeOutChangesNothing) {
    loggedIn();
    {
        test::HangUpPeer hangUp;
        // The address must be swapped before begin(), so that the first check-up already goes to
        // the peer that hangs up.
        settings.gameApi = hangUp.url("/game/api/");
        const Stored before = stored();
        begin();
        ASSERT_TRUE(runUntil([&] { return hangUp.accepted() > 0; }, 3.0f));
        run(1.0f);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(APIManager::logOut);
    }
    TearDown();
    SetUp();
    loggedIn();
    // The peer receives the request but keeps its answer back until releaseHeld(), which leaves
    // the client to run into its own time-out.
    peer->hold(kCheckUp);
    peer->answer(kCheckUp, 200, checkUpAnswer(R"({"attempts_left":9,"coin_balance":"999"})"));
    const Stored before = stored();
    begin();
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 3.0f));
    run(20.0f);
    EXPECT_EQ(engine->http().inFlight(), 0u) << "aborted at 20 s";
    // The answer is let go only after the abort. Its 9 attempts and 999 coins must no longer have
    // an effect.
    peer->releaseHeld();
    run(1.0f);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(APIManager::currentAttempt, 3);
}

TEST_F(BackgroundRequests, ACheckUpRedirectedToAnotherHostReachesItNotAndChangesNothing) {
    for (const int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        loggedIn();
        test::LoopbackPeer elsewhere("127.0.0.2");
        elsewhere.answer(kCheckUp, 200, checkUpAnswer(R"({"attempts_left":99,"coin_balance":"99999"})"));
        peer->on(kCheckUp, [to = elsewhere.url(kCheckUp), status](const httplib::Request&,
                                                                  httplib::Response& response) {
            response.set_redirect(to, status);
        });
        const Stored before = stored();
        begin();
        ASSERT_TRUE(runUntil([&] { return !received(kCheckUp).empty(); }, 3.0f));
        run(1.0f);
        EXPECT_TRUE(elsewhere.received().empty());
        EXPECT_EQ(stored(), before);
        EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f);
        EXPECT_EQ(APIManager::currentAttempt, 3);
    }
}

TEST_F(BackgroundRequests, A401LogsOutWipingStorageAndQuitsWhenTheNoticeIsClosed) {
    loggedIn();
    // These extra keys give the wipe something to remove beyond the login data.
    store("tnc", "1");
    store("Sound", "0");
    store("CurrentPlayer", "3");
    store("item_6", "1");
    store("item_14", "1");
    store("status", "1");
    store("score_id", "77");
    peer->answer(kCheckUp, 401, R"({"type":"error","message":"Unauthenticated."})");
    begin(0);
    engine->scenes().loadScene(1);  // the game scene with the timers running, as after the home button
    ASSERT_TRUE(runUntil([] { return APIManager::logOut; }, 3.0f));
    run(0.1f);

    // The whole map is compared, so a single leftover key fails the test. Three item keys are
    // present afterwards with "0": item_14 goes from "1" to "0", while item_6 disappears.
    EXPECT_EQ(stored(), (Stored{{"item_14", "0"}, {"item_15", "0"}, {"item_16", "0"}}));
    EXPECT_EQ(engine->scenes().activeScene().buildIndex(), 0);
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 0.0f);
    EXPECT_EQ(APIManager::currentAttempt, 0);
    EXPECT_EQ(APIManager::locStatus, 0);
    EXPECT_EQ(APIManager::locScoreID, 0);
    EXPECT_EQ(APIManager::_level_name, "Level 1");
    EXPECT_EQ(APIManager::_level_id, 1);
    // Counting from 0, slots 4, 5 and 10 hold 1 after the logout and the others hold 0.
    EXPECT_EQ(APIManager::localItems, (std::array<std::int32_t, APIManager::kItemCount>{
                                          0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(APIManager::clientID, "42") << "an absent stored text does not overwrite the one in memory";
    for (const char* timer : {"checkadvancedInternet", "checkupData", "startPendingScoreUpdate"})
        EXPECT_FALSE(ContinueAPI::insta->isInvoking(timer)) << timer;
    EXPECT_TRUE(shown(messages().msgBoxPanel));
    EXPECT_EQ(messages().infoText->text(),
              "You have logged in on another device so you will be logged out of this device and all data in "
              "this device will be lost.");
    EXPECT_FALSE(shown(messages().loadingBoxPanel));

    // 31 s is longer than the 30 s between check-ups, so a timer that was still running would have
    // sent a second request.
    run(31.0f);
    EXPECT_EQ(received(kCheckUp).size(), 1u) << "nothing more is sent";
    EXPECT_FALSE(engine->quitRequested());
    // Quitting is tied to closing the notice: it is not requested before the tap and is requested
    // right after it.
    ASSERT_FALSE(engine->ui().tap(object("closeMenu(msgBoxPanel)")));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BackgroundRequests, TheWatchShowsTheOverlayWhenTheSiteFailsAndHidesItWhenItAnswers) {
    // There is no loggedIn() here, because the watch on the site works without a login.
    peer->answer("/", 503, "down", "text/html");
    begin();
    ASSERT_TRUE(runUntil([&] { return shown(messages().internetCheckPanel); }, 1.0f));
    peer->answer("/", 200, "<html>keepup</html>", "text/html");
    // The probe repeats every 5 s, so 5.5 s is enough to include the next one.
    EXPECT_TRUE(runUntil([&] { return !shown(messages().internetCheckPanel); }, 5.5f));

    engine->reachability().setOverride(false);
    EXPECT_TRUE(runUntil([&] { return shown(messages().internetCheckPanel); }, 5.5f));
    // Counted once the overlay is up. The following 5 s span another tick, which must not add a
    // request while the network is off.
    const std::size_t probes = received("/").size();
    run(5.0f);
    EXPECT_EQ(received("/").size(), probes) << "no request without a network";
    engine->reachability().setOverride(true);
    EXPECT_TRUE(runUntil([&] { return !shown(messages().internetCheckPanel); }, 5.5f));
}

TEST_F(BackgroundRequests, ADroppedProbeShowsTheOverlay) {
    test::HangUpPeer hangUp;
    // Set before begin(), because the first probe goes out within the first second.
    settings.webRoot = hangUp.url("/");
    begin();
    EXPECT_TRUE(runUntil([&] { return shown(messages().internetCheckPanel); }, 1.0f));
}

TEST_F(BackgroundRequests, ASiteThatNeverAnswersIsProbedAfreshEachTickAndLeavesTheOverlayAsItWas) {
    peer->hold("/");
    begin();
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 1.0f));
    // Ticks at 5, 10 and 15 s add three probes to the first, which makes 4 received. Each replaces
    // the one before it, so a single request is in flight.
    run(16.0f);  // three more ticks, each past a 6 s time-out if it had not been replaced
    EXPECT_EQ(received("/").size(), 4u);
    EXPECT_EQ(engine->http().inFlight(), 1u);
    EXPECT_FALSE(shown(messages().internetCheckPanel));

    // The same silence is tried with the overlay already up: an unanswered probe must neither show
    // nor hide it.
    messages().internetCheckShow(true);
    run(6.0f);
    EXPECT_TRUE(shown(messages().internetCheckPanel));
}

}  // namespace
