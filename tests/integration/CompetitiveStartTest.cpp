/*
 * Presses the buttons that lead into a competitive game and checks requests, panels, messages and
 * stored state. The access check opens the booster choice, the start request opens a game and
 * loads the game scene, and a 409 answer to either can lead to the override panel, which cancels
 * the unfinished game. The game's record lives twice, in the APIManager statics and in the store,
 * and many checks compare the two. Answers and stored values are set before launch(), which logs
 * in and shows the home scene; a test then sends its requests through the helpers or directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/SceneIndex.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/PendingResult.h"
#include "state/SuperSecured.h"
#include "support/ServerPeerFixture.h"

namespace {

constexpr char kAccess[] = "/game/api/can_access_competitive";
constexpr char kPlay[] = "/game/api/can_play_competitive";
constexpr char kOverride[] = "/game/api/override_attempt";
constexpr char kCheckUp[] = "/game/api/check_up";
constexpr char kUnfinished[] =
    R"({"type":"error","message":"You have an unfinished competitive game.","error_code":"641",)"
    R"("data":{"score_id":91,"status":1}})";

// The argument must already be JSON text, because it is pasted in without quoting.
std::string grant(const std::string& data) { return R"({"type":"success","data":)" + data + "}"; }

/// The way from the home menu into a competitive game, against a peer standing in for the game server.
class CompetitiveStart : public ServerPeerFixture {
  protected:
    void launch() {
        loggedIn();
        store("item_15", "1");  // held before; the server's list decides
        begin();
        frames(1);
        // Stops the calls ContinueAPI has scheduled, so that a background check-up does not mix
        // with the requests a test makes itself. It needs the scene, which creates the instance.
        ContinueAPI::insta->cancelMethods();
    }
    HomeUIManager& home() { return *HomeUIManager::Instance; }
    bool choiceShown() { return shown(home().CompetitiveGameSelectionUI); }
    bool overrideShown() { return shown(OnlineUIManager::insta->overidePanel); }
    /// Sends `request` and runs until `path` has had one more request and its answer had time to act.
    void send(const std::function<void()>& request, const char* path, float settle = 0.6f) {
        // Counted before the request, so earlier requests to the same path do not end the wait.
        const std::size_t before = received(path).size();
        request();
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(runUntil([&] { return received(path).size() > before; }, 2.0f)) << path;
        // The peer having the request does not mean the app has handled the answer, so some time
        // must pass before state is checked.
        run(settle);
    }
    void accessCheck() {
        send([] { APIManager::insta->compPlayBtn(); }, kAccess);
    }
    void startGame() {
        send([] { APIManager::insta->startCompBtn(); }, kPlay);
    }
    void overrideGame() {
        send([] { APIManager::insta->overridePlayBtn(); }, kOverride);
    }
    std::string text(const char* name) { return object(name).getComponent<engine::Text>()->text(); }
    std::string device() const { return "android" + APIManager::insta->deviceId; }
};

}  // namespace

TEST_F(CompetitiveStart, TheAccessCheckRefreshesAttemptsAndBoostersThenOpensTheChoice) {
    // The id 99 and the string "x" are there to show that entries the game does not know leave the
    // rest of the list usable.
    peer->answer(kAccess, 200, grant(R"({"attempts_left":7,"items":[4,5,10,14,16,99,"x"]})"));
    launch();
    // Called directly and not through accessCheck(), which would run past the moment when the
    // loading box is visible.
    APIManager::insta->compPlayBtn();
    EXPECT_TRUE(shown(messages().loadingBoxPanel));
    ASSERT_TRUE(runUntil([&] { return choiceShown(); }, 2.0f));
    EXPECT_EQ(lastForm(kAccess), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(received(kAccess).back().header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(APIManager::currentAttempt, 7);
    EXPECT_EQ(text("SilverCoinsTxt"), "7");
    const Stored now = stored();
    EXPECT_EQ(now.at("attempts_left"), "7");
    EXPECT_EQ(now.at("item_14"), "1");
    // launch() stored item_15 as "1". The list lacks 15, so the value must be set to "0" and not
    // just left alone.
    EXPECT_EQ(now.at("item_15"), "0") << "a booster the server no longer lists is gone";
    EXPECT_EQ(now.at("item_16"), "1");
    EXPECT_EQ(APIManager::localItems[15], 0);
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    EXPECT_EQ(shownMessage(), "");
}

TEST_F(CompetitiveStart, EachAccessCheckFailureHasItsText) {
    struct Case {
        int status;
        std::string body;
        // An empty text means that the failure closes the loading box without a message.
        const char* text;
    };
    // A JSON error message is shown as sent, a 500 with HTML counts as a connection failure, and a
    // success without data has its own text. Wrong types and missing keys inside data are refused
    // silently, such as "7" in place of 7.
    const std::vector<Case> cases = {
        {403, R"({"type":"error","message":"You have no competitive attempts left."})",
         "You have no competitive attempts left."},
        {500, "<html>Internal Server Error</html>", "No Active Internet Connection"},
        {200, R"({"type":"success"})", "Something went wrong"},
        {200, R"({"type":"error","data":{"attempts_left":7,"items":[]}})", ""},
        {200, grant(R"({"attempts_left":"7","items":[]})"), ""},
        {200, grant(R"({"attempts_left":7})"), ""},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        peer->answer(kAccess, c.status, c.body);
        launch();
        accessCheck();
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_FALSE(choiceShown()) << c.body;
        // The values from before the check, 3 attempts and the held booster, must survive. The
        // answers with a single bad or missing key show that nothing is taken over until the whole
        // answer is valid.
        EXPECT_EQ(APIManager::currentAttempt, 3) << c.body;
        EXPECT_EQ(stored().at("item_15"), "1") << c.body;
        EXPECT_FALSE(shown(messages().loadingBoxPanel)) << c.body;
    }
}

TEST_F(CompetitiveStart, AnUnfinishedGameOpensTheOverridePanelWithoutStoringItsRecord) {
    peer->answer(kAccess, 409, kUnfinished);
    launch();
    accessCheck();
    EXPECT_TRUE(overrideShown());
    EXPECT_EQ(APIManager::locScoreID, 91);
    EXPECT_EQ(APIManager::locStatus, 1);
    // The record is kept in memory for the override. A stored score_id would make it look like a
    // result of this device, which is the case the next test covers.
    EXPECT_EQ(stored().count("score_id"), 0u);
    EXPECT_EQ(shownMessage(), "");
    EXPECT_FALSE(choiceShown());
}

TEST_F(CompetitiveStart, TheUnfinishedGameThatIsThisDevicesUndeliveredResultIsSentNotCancelled) {
    peer->answer(kAccess, 409, kUnfinished);
    peer->answer("/game/api/game_completed", 200, grant(R"({"score_id":91,"status":2})"));
    // Stored before launch(), so the app reads the record at its start, as after a restart with a
    // result not yet delivered.
    store("score_id", "91");
    store("status", "1");
    store("Seconds", "42");
    launch();
    ASSERT_EQ(APIManager::locScoreID, 91);
    // The 409 names id 91, the same id as the stored record, so the app sends the result where it
    // would otherwise offer to cancel the game.
    APIManager::insta->compPlayBtn();
    ASSERT_TRUE(runUntil([&] { return !received("/game/api/game_completed").empty(); }, 2.0f));
    EXPECT_FALSE(overrideShown());
    const Fields sent = lastForm("/game/api/game_completed");
    // Searches for single fields because the result form carries others as well.
    EXPECT_NE(std::find(sent.begin(), sent.end(), Fields::value_type{"score_id", "91"}), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), Fields::value_type{"seconds", "42"}), sent.end());
    // The record stops being pending only after the answer has been handled, which is later than
    // the arrival of the request.
    ASSERT_TRUE(runUntil([&] { return !PendingResult::pending(); }, 2.0f));
    EXPECT_EQ(shownMessage(), "Game score is recorded successfully");
    EXPECT_TRUE(received(kOverride).empty());
}

TEST_F(CompetitiveStart, TimeOutsAndA401) {
    peer->hold(kAccess);
    launch();
    APIManager::insta->compPlayBtn();
    // Just past a 20 second time-out. The empty in-flight count below shows that the request was
    // dropped and not merely reported as failed.
    run(20.2f);
    EXPECT_EQ(shownMessage(), "No Internet Connection.");
    EXPECT_EQ(engine->http().inFlight(), 0u);
    peer->releaseHeld();

    // Closes the first message so that the next check sees the one from the start request, whose
    // time-out text differs.
    messages().closeMenu(*messages().msgBoxPanel);
    peer->hold(kPlay);
    APIManager::insta->startCompBtn();
    run(20.2f);
    EXPECT_EQ(shownMessage(), "No Active Internet Connection");
    peer->releaseHeld();

    // Here a 401 does set logOut, unlike in the version query of the home scene.
    peer->answer(kOverride, 401, R"({"type":"error","message":"Unauthenticated."})");
    overrideGame();
    EXPECT_TRUE(APIManager::logOut);
}

TEST_F(CompetitiveStart, TheStartSendsOnlyTheChosenBoostersAndTheDevice) {
    struct Case {
        std::int32_t item1, item2;
        Fields boosters;
    };
    // The first slot accepts 14 or 15 and the second accepts 16. Zero means no choice, and 13 and
    // 17 are left out of the form.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {14, 16, {{"item1", "14"}, {"item2", "16"}}},
        {15, 0, {{"item1", "15"}}},
        {0, 16, {{"item2", "16"}}},
        {13, 17, {}},
    };
    // A refusal keeps the home scene open, so one launch serves all rows.
    peer->answer(kPlay, 403, R"({"type":"error","message":"You have no competitive attempts left."})");
    launch();
    for (const Case& c : cases) {
        // The choice is opened and filled again for each row, because a refused start clears the
        // chosen boosters.
        home().CompetitiveSelectionBtn();
        APIManager::locItem1 = c.item1;
        APIManager::locItem2 = c.item2;
        startGame();
        // The comparison includes the order of the fields. For 14 and 16 that is customer_id,
        // item1, item2, device_id and replay_version; for 13 and 17 the two item fields drop out.
        Fields expected{{"customer_id", "42"}};
        expected.insert(expected.end(), c.boosters.begin(), c.boosters.end());
        expected.emplace_back("device_id", device());
        expected.emplace_back("replay_version", "1");  // the result will carry the game's record
        EXPECT_EQ(lastForm(kPlay), expected) << c.item1 << " " << c.item2;
        messages().closeMenu(*messages().msgBoxPanel);
    }
}

TEST_F(CompetitiveStart, AnOpenedGameIsStoredAndTheGameSceneLoads) {
    peer->answer(kAccess, 200, grant(R"({"attempts_left":3,"items":[4,5,10,14,16]})"));
    peer->answer(kPlay, 200, grant(R"({"score_id":501,"status":1,"attempts_left":2})"));
    launch();
    accessCheck();
    ASSERT_TRUE(choiceShown());
    // Puts 14 in the first slot, and the revive button puts 16 in the second. Both ids are in the
    // list the access check returned.
    home().SetScoreMultipler(14);
    home().ReviveSelectionBtn();
    messages().closeMenu(*messages().msgBoxPanel);
    APIManager::insta->startCompBtn();
    ASSERT_TRUE(runUntil([&] { return engine->scenes().activeIndex() == kGameScene; }, 3.0f));
    // By the time the game scene is active the record must be in the store, so that a restart
    // during the game still knows it.
    EXPECT_EQ(stored().at("status"), "1");
    EXPECT_EQ(stored().at("score_id"), "501");
    EXPECT_EQ(stored().at("attempts_left"), "2");
    EXPECT_EQ(stored().at("GameType"), "Competitive");
    EXPECT_EQ(APIManager::locScoreID, 501);
    EXPECT_EQ(APIManager::locItem1, 14);
    EXPECT_EQ(APIManager::locItem2, 16);
    EXPECT_FALSE(ContinueAPI::insta->isInvoking("checkupData")) << "no background request during a game";
}

TEST_F(CompetitiveStart, ThisDevicesOpenGameWhoseStartAnswerWasLostIsOfferedToPlayOrEnd) {
    launch();
    // The id 5000000001 is above 4294967296, the count of 32-bit values, and the device id is a
    // parameter because it decides whether the game may be played here.
    const auto unfinished = [&](const std::string& device) {
        return std::string(R"({"type":"error","message":"You have an unfinished competitive game.",)") +
               R"("error_code":"641","data":{"score_id":5000000001,"status":1,"item1":15,"item2":16,)" +
               R"("device_id":")" + device + R"("}})";
    };
    peer->answer(kAccess, 409, unfinished("android-another-phone"));
    accessCheck();
    ASSERT_TRUE(overrideShown());
    EXPECT_FALSE(shown(&OnlineUIManager::insta->playOpenGameBtn->gameObject())) << "another device's game";

    // The same answer with this device's own id. The second check runs with the panel already
    // open, so the button must be updated and not just set once.
    peer->answer(kAccess, 409, unfinished(device()));
    accessCheck();
    ASSERT_TRUE(overrideShown());
    ASSERT_TRUE(shown(&OnlineUIManager::insta->playOpenGameBtn->gameObject()));
    EXPECT_NE(text("overideTxt").find("Play it now"), std::string::npos);
    // Enters the game from the record in the 409 answer, boosters included, without a start
    // request.
    OnlineUIManager::insta->PlayOpenGameBtn();
    ASSERT_TRUE(runUntil([&] { return engine->scenes().activeIndex() == 1; }, 3.0f));
    EXPECT_EQ(stored().at("status"), "1");
    EXPECT_EQ(stored().at("score_id"), "5000000001");
    EXPECT_EQ(APIManager::locItem1, 15) << "with the boosters it was opened with";
    EXPECT_EQ(APIManager::locItem2, 16);
    EXPECT_EQ(received(kPlay).size(), 0u) << "no second attempt is used";
}

TEST_F(CompetitiveStart, AScoreIdBeyondThirtyTwoBitsIsKeptWholeAndOneThatCannotBeUsedStillSaysWhy) {
    peer->answer(kAccess, 200, grant(R"({"attempts_left":3,"items":[4,5,10]})"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Reading it
    // through a double would give 9007199254740992, so the parser has to keep it as an integer.
    peer->answer(kPlay, 200, grant(R"({"score_id":9007199254740993,"status":1,"attempts_left":2})"));
    launch();
    accessCheck();
    ASSERT_TRUE(choiceShown());
    APIManager::insta->startCompBtn();
    ASSERT_TRUE(runUntil([&] { return engine->scenes().activeIndex() == 1; }, 3.0f));
    EXPECT_EQ(APIManager::locScoreID, 9007199254740993);
    EXPECT_EQ(stored().at("score_id"), "9007199254740993");
    // The address is not used, as only the fields of the form are looked at. The id is expected in
    // second place.
    const engine::HttpFields result = PendingResult::form("http://unused/").fields();
    EXPECT_EQ(result.at(1).name, "score_id");
    EXPECT_EQ(result.at(1).value, "9007199254740993") << "the result names it whole";
    APIManager::locStatus = 0;
    // Loads the statics from the store again, so a read that narrowed the id would replace the
    // whole value here.
    APIManager::loadLoginState();
    EXPECT_EQ(APIManager::locScoreID, 9007199254740993) << "read back whole after a restart";

    // A quoted number, a negative one, a fraction and one of twenty digits, which exceeds the
    // 64-bit limit of 9223372036854775807. None of them can name a game to cancel, so the server's
    // message appears in place of the panel.
    for (const char* id : {"\"91\"", "-4", "1.5", "99999999999999999999"}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        peer->answer(kAccess, 409,
                     std::string(R"({"type":"error","message":"You have an unfinished competitive game.",)") +
                         R"("error_code":"641","data":{"score_id":)" + id + R"(,"status":1}})");
        launch();
        accessCheck();
        EXPECT_FALSE(overrideShown());
        EXPECT_EQ(shownMessage(), "You have an unfinished competitive game.");
    }
}

TEST_F(CompetitiveStart, ARefusedStartClosesTheChoiceAndChangesNothing) {
    struct Case {
        int status;
        std::string body;
        const char* text;
        // A 409 opens the override panel in place of a message; the other refusals show a text and
        // no panel.
        bool overridePanel;
    };
    const std::vector<Case> cases = {
        {400, R"({"type":"error","message":"You do not own the selected booster."})",
         "You do not own the selected booster.", false},
        {502, "", "No Active Internet Connection", false},
        {409, kUnfinished, "", true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The list includes 14, so the booster can be chosen below and the check for 0 shows that
        // the refusal cleared it.
        peer->answer(kAccess, 200, grant(R"({"attempts_left":3,"items":[4,5,10,14]})"));
        peer->answer(kPlay, c.status, c.body);
        launch();
        accessCheck();
        home().SetScoreMultipler(14);
        messages().closeMenu(*messages().msgBoxPanel);
        startGame();
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_FALSE(choiceShown()) << c.body;
        EXPECT_EQ(APIManager::locItem1, 0) << c.body;
        EXPECT_EQ(overrideShown(), c.overridePanel) << c.body;
        // Holds for the 409 row too: the unfinished game is not written to the store as if it had
        // been started here.
        EXPECT_EQ(stored().count("score_id"), 0u) << c.body;
        EXPECT_EQ(APIManager::currentAttempt, 3) << c.body;
        EXPECT_EQ(engine->scenes().activeIndex(), 0);
    }
}

TEST_F(CompetitiveStart, TheOverrideCancelsTheUnfinishedGameAndForgetsItsResult) {
    peer->answer(kAccess, 409, kUnfinished);
    // Status 3 in the answer is what confirms the cancellation; the table in the next test has a
    // success with status 2, which does not.
    peer->answer(kOverride, 200, grant(R"({"score_id":91,"status":3})"));
    launch();
    accessCheck();
    ASSERT_TRUE(overrideShown());
    overrideGame();
    // The id comes from the 409 answer to the access check, so the server is told exactly which
    // game to cancel.
    EXPECT_EQ(lastForm(kOverride), (Fields{{"customer_id", "42"}, {"score_id", "91"}}));
    EXPECT_FALSE(overrideShown());
    EXPECT_EQ(shownMessage(), "Your last game has been overwritten and is now cancelled");
    EXPECT_EQ(APIManager::locScoreID, 0);
    EXPECT_EQ(APIManager::locStatus, 0);
    EXPECT_EQ(stored().at("status"), "0");
    EXPECT_FALSE(shown(messages().dataSync));
    // launch() stopped the scheduled calls, so this check-up is started by the override itself.
    EXPECT_TRUE(runUntil([&] { return !received(kCheckUp).empty(); }, 1.0f)) << "an immediate check-up";
}

TEST_F(CompetitiveStart, OverrideAnswersThatLeaveOrDropTheRecord) {
    struct Case {
        int status;
        std::string body;
        const char* text;
        // True where the record must be forgotten. With 404 the game no longer exists at the
        // server, so keeping it would offer a cancellation that cannot succeed.
        bool clears;
        bool panelStays;
    };
    // An answer that does not settle the matter, such as a 409, a 500 or a success without data,
    // keeps the record and the panel so that the player can try again. Status 2 closes the panel
    // silently but keeps the record.
    const std::vector<Case> cases = {
        {404,
         R"({"type":"error","message":"This competitive game is no longer available.","error_code":"661"})",
         "This competitive game is no longer available.", true, true},
        {409, kUnfinished, "", false, true},
        {500, "oops", "No Active Internet Connection", false, true},
        {200, R"({"type":"success"})", "Something went wrong", false, true},
        {200, grant(R"({"score_id":91,"status":2})"), "", false, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        peer->answer(kAccess, 409, kUnfinished);
        peer->answer(kOverride, c.status, c.body);
        launch();
        accessCheck();
        overrideGame();
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_EQ(APIManager::locStatus, c.clears ? 0 : 1) << c.body;
        EXPECT_EQ(overrideShown(), c.panelStays) << c.body;
        EXPECT_FALSE(shown(messages().loadingBoxPanel)) << c.body;
    }
}

TEST_F(CompetitiveStart, AnOverrideWithoutAKnownRecordLetsTheServerChoose) {
    peer->answer(kOverride, 200, grant(R"({"score_id":91,"status":3})"));
    launch();
    // No access check has run, so no id is known and the form leaves score_id out; it does not
    // send a zero.
    overrideGame();
    EXPECT_EQ(lastForm(kOverride), (Fields{{"customer_id", "42"}}));
}

TEST_F(CompetitiveStart, OfflineNothingIsAsked) {
    launch();
    // Cut off after launch(), so the home scene and the login are in place and just the three
    // buttons are tested.
    engine->reachability().setOverride(false);
    for (auto request : {&APIManager::compPlayBtn, &APIManager::startCompBtn, &APIManager::overridePlayBtn}) {
        (APIManager::insta->*request)();
        // Checked without running a frame: the refusal comes straight from the call and waits for
        // no time-out.
        EXPECT_EQ(shownMessage(), "No Working Internet Connection");
        messages().closeMenu(*messages().msgBoxPanel);
    }
    // Gives a request that was wrongly queued the time to reach the peer before the lists are
    // found empty.
    run(0.5f);
    EXPECT_TRUE(received(kAccess).empty() && received(kPlay).empty() && received(kOverride).empty());
}
