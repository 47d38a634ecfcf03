/*
 * Follows a competitive result kept on the device until the server records or closes it. Cases
 * write the result to the store before launch(), because the first frame loads it into the
 * APIManager statics; from there it travels either by submitScoreBtn or by the retry that
 * ContinueAPI repeats in the background. cancelMethods stops that retry, which lets the submission
 * cases count their own request alone. Whether a result is still pending is judged from the store
 * and the statics together, since both must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine//physics/RigidBody.h"
#include "engine/HttpClient.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "support/ServerPeerFixture.h"

namespace {

constexpr char kCompleted[] = "/game/api/game_completed";
// Two near-identical texts: this one is expected offline and after a time-out, kScoreSync when the
// server answers a submission with 500 or 503.
constexpr char kCompetitiveSync[] =
    "Please make sure you are connected to the internet so that your competitive score will sync";
constexpr char kScoreSync[] =
    "Please make sure you are connected to the internet so that your score will sync";
constexpr char kRecorded[] = "Game score is recorded successfully";
constexpr char kCancelled[] = "The game was not recorded successfully because the game was cancelled.";

// Status 2 means recorded, 3 cancelled and 1 still open; 77 matches the score_id that
// pendingResult() stores.
std::string closedAnswer(int status) {
    return R"({"type":"success","data":{"score_id":77,"status":)" + std::to_string(status) + "}}";
}

/// A competitive result of 1:03:42.120 waiting for the server, as a game over leaves it.
class PendingResult : public ServerPeerFixture {
  protected:
    // Must run before launch(). The timestamps agree with the parts, as 04:00:00 to 05:03:42 is 1
    // h 3 min 42 s, and status 1 marks the result as pending.
    void pendingResult() {
        loggedIn();
        store("status", "1");
        store("score_id", "77");
        store("Hours", "1");
        store("Minutes", "3");
        store("Seconds", "42");
        store("MilliSeconds", "120");
        store("startTime", "2026-12-24 04:00:00");
        store("endTime", "2026-12-24 05:03:42");
    }
    /// Starts the home scene (or `scene`) and lets its first frame load the stored state.
    void launch(int scene = 0) {
        begin(scene);
        frames(1);
    }
    void submit() { APIManager::insta->submitScoreBtn(); }
    /// Requests to the endpoint since the case began (the peer outlives the cases of a table).
    std::size_t sent() const { return received(kCompleted).size() - sentBefore; }

    // A table round sets this before launch(), ahead of anything the round sends. TearDown and
    // SetUp run on the same object and leave the value alone, so it would otherwise still be that
    // of the round before.
    std::size_t sentBefore = 0;
    // Clearing writes "0" and keeps the keys. A logout removes score_id, for which at() throws
    // instead of giving false, so this check does not suit a case that logs out.
    bool cleared() {
        const Stored now = stored();
        for (const char* key : {"status", "score_id", "Hours", "Minutes", "Seconds", "MilliSeconds"})
            if (now.at(key) != "0") return false;
        return APIManager::locStatus == 0 && APIManager::locScoreID == 0 && APIManager::locHour == 0 &&
               APIManager::locMin == 0 && APIManager::locSec == 0 && APIManager::locmiliSec == 0;
    }
    // Seconds is compared with 42 to show that the result itself survived and not just its status.
    bool stillPending() {
        return APIManager::locStatus == 1 && stored().at("status") == "1" && stored().at("Seconds") == "42";
    }
    bool retrying() { return ContinueAPI::insta->isInvoking("startPendingScoreUpdate"); }

    const Fields kSentResult{{"customer_id", "42"},
                             {"score_id", "77"},
                             {"milliseconds", "120"},
                             {"seconds", "42"},
                             {"minutes", "3"},
                             {"hours", "1"},
                             {"game_start_timestamp", "2026-12-24 04:00:00"},
                             {"game_end_timestamp", "2026-12-24 05:03:42"}};
};

}  // namespace

TEST_F(PendingResult, TheSubmissionSendsTheStoredResultAndARecordedAnswerClearsEverything) {
    pendingResult();
    peer->answer(kCompleted, 200, closedAnswer(2));
    launch();
    ContinueAPI::insta->cancelMethods();  // as a game start leaves it
    messages().checkDataSync(true);
    submit();
    ASSERT_TRUE(runUntil([&] { return !shownMessage().empty(); }, 2.0f));

    ASSERT_EQ(received(kCompleted).size(), 1u);
    EXPECT_EQ(lastForm(kCompleted), kSentResult);
    EXPECT_EQ(received(kCompleted).front().header("Authorization"), "Bearer secret-token");
    EXPECT_EQ(shownMessage(), kRecorded);
    EXPECT_TRUE(cleared());
    // The timestamps go back to these texts and not to "0", so cleared() does not cover them.
    EXPECT_EQ(stored().at("startTime"), "testStart");
    EXPECT_EQ(stored().at("endTime"), "testEnd");
    EXPECT_FALSE(shown(messages().dataSync));
    EXPECT_FALSE(shown(messages().loadingBoxPanel)) << "the submission shows no loading overlay";
}

TEST_F(PendingResult, EachSubmissionAnswerShowsItsTextAndKeepsOrClearsTheResult) {
    struct Case {
        int status;
        std::string body;
        const char* text;
        bool clears;
    };
    // A status of 1 changes nothing and says nothing. A success without data and a body that is
    // not JSON give the same general text. Of the error statuses, the 404 with its error_code
    // drops the result, while the 422 keeps it.
    const std::vector<Case> cases = {
        {200, closedAnswer(3), kCancelled, true},
        {200, closedAnswer(1), "", false},
        {200, R"({"type":"success"})", "Something went wrong", false},
        {200, "<html>maintenance</html>", "Something went wrong", false},
        {500, "<html>Internal Server Error</html>", kScoreSync, false},
        {503, "", kScoreSync, false},
        // Reached and refused: the server says why instead of blaming the connection.
        {422, R"({"type":"error","message":"The seconds must be a whole number from 0 to 59."})",
         "The seconds must be a whole number from 0 to 59.", false},
        // The record is closed on the server: the result can never be recorded and is dropped.
        {404,
         R"({"type":"error","message":"This competitive game is no longer available.","error_code":"661"})",
         "This competitive game is no longer available.", true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        pendingResult();
        peer->answer(kCompleted, c.status, c.body);
        sentBefore = received(kCompleted).size();
        launch();
        // Without this the background retry could send too, and sent() == 1 would not tell which
        // of the two was answered.
        ContinueAPI::insta->cancelMethods();
        submit();
        ASSERT_TRUE(runUntil([&] { return sent() == 1; }, 2.0f)) << c.body;
        run(0.5f);
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_EQ(cleared(), c.clears) << c.body;
        if (!c.clears) {
            EXPECT_TRUE(stillPending()) << c.body;
        }
        EXPECT_FALSE(APIManager::logOut);
    }
}

TEST_F(PendingResult, WithoutANetworkOrAnAnswerTheResultStaysPendingAndTheUserIsTold) {
    pendingResult();
    launch();
    ContinueAPI::insta->cancelMethods();
    engine->reachability().setOverride(false);
    submit();
    run(0.5f);
    EXPECT_TRUE(received(kCompleted).empty());
    EXPECT_EQ(shownMessage(), kCompetitiveSync);
    EXPECT_TRUE(stillPending());

    // The old message has to go, or the wait for a non-empty one further down would end at once
    // with the text of the offline attempt.
    messages().closeMenu(*messages().msgBoxPanel);
    engine->reachability().setOverride(true);
    peer->hold(kCompleted);
    submit();
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    run(14.5f);
    EXPECT_EQ(shownMessage(), "");
    ASSERT_TRUE(runUntil([&] { return !shownMessage().empty(); }, 1.0f)) << "given up after 15 s";
    EXPECT_EQ(shownMessage(), kCompetitiveSync);
    EXPECT_EQ(engine->http().inFlight(), 0u);
    EXPECT_TRUE(stillPending());
}

TEST_F(PendingResult, A401ToTheSubmissionLogsOut) {
    pendingResult();
    peer->answer(kCompleted, 401, R"({"type":"error","message":"Unauthenticated."})");
    launch();
    ContinueAPI::insta->cancelMethods();
    submit();
    ASSERT_TRUE(runUntil([] { return APIManager::logOut; }, 2.0f));
    EXPECT_EQ(stored().count("score_id"), 0u);
}

TEST_F(PendingResult, APendingResultSurvivesARestartAndIsRetriedOnlyOnceTheNetworkIsBack) {
    pendingResult();
    peer->answer(kCompleted, 200, closedAnswer(2));
    launch();
    engine->reachability().setOverride(false);
    // Attempts come about ten seconds apart, so 25 s cover at least two that must send nothing
    // while the retry stays scheduled.
    run(25.0f);
    EXPECT_TRUE(received(kCompleted).empty()) << "nothing is sent offline";
    EXPECT_TRUE(retrying());

    engine->reachability().setOverride(true);
    ASSERT_TRUE(runUntil([&] { return !received(kCompleted).empty(); }, 10.5f));
    ASSERT_TRUE(runUntil([&] { return cleared(); }, 2.0f));
    EXPECT_EQ(lastForm(kCompleted), kSentResult);
    EXPECT_EQ(shownMessage(), kRecorded);
    EXPECT_FALSE(retrying());
    // Long enough for two further attempts, had the retry gone on after the confirmation.
    run(21.0f);
    EXPECT_EQ(received(kCompleted).size(), 1u) << "confirmed once, sent once";
}

TEST_F(PendingResult, TheRetryKeepsAnOpenResultAndDropsOnlyWhatTheServerClosed) {
    struct Case {
        int status;
        std::string body;
        const char* text;
        bool clears;
    };
    // The retry is quieter than the submission: a 500 gives no text here. A status of 2 is not
    // enough to clear either; with type error, or without the score_id, the result is kept and
    // sent again.
    const std::vector<Case> cases = {
        {200, closedAnswer(1), "", false},
        {200, closedAnswer(3), kCancelled, true},
        {200, R"({"type":"error","data":{"score_id":77,"status":2}})", "", false},
        {200, R"({"type":"success","data":{"status":2}})", "", false},
        {500, R"({"type":"error","message":"Injected failure"})", "", false},
        {404,
         R"({"type":"error","message":"This competitive game is no longer available.","error_code":"661"})",
         "This competitive game is no longer available.", true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        pendingResult();
        peer->answer(kCompleted, c.status, c.body);
        sentBefore = received(kCompleted).size();
        launch();
        // The first attempt is due within 1.5 s of the launch, and a result that stays open is
        // sent again within a further 10.5 s.
        ASSERT_TRUE(runUntil([&] { return sent() == 1; }, 1.5f)) << c.body;
        run(0.5f);
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_EQ(cleared(), c.clears) << c.body;
        EXPECT_EQ(retrying(), !c.clears) << c.body;
        if (!c.clears) {
            EXPECT_TRUE(stillPending()) << c.body;
            ASSERT_TRUE(runUntil([&] { return sent() == 2; }, 10.5f)) << "tried again";
        }
    }
}

TEST_F(PendingResult, TheRetryStopsWhenTheSubmissionGotThereFirstAndDuringAGame) {
    pendingResult();
    peer->answer(kCompleted, 200, closedAnswer(2));
    launch();
    ASSERT_TRUE(runUntil([&] { return cleared(); }, 2.0f));
    EXPECT_EQ(received(kCompleted).size(), 1u);

    TearDown();
    SetUp();
    pendingResult();
    sentBefore = received(kCompleted).size();
    launch();
    EXPECT_TRUE(retrying());
    // Only the static changes here: the retry must look at locStatus when it comes due and end
    // itself without sending.
    APIManager::locStatus = 0;  // the foreground submission was confirmed meanwhile
    run(1.1f);
    EXPECT_FALSE(retrying());
    EXPECT_EQ(sent(), 0u);

    TearDown();
    SetUp();
    pendingResult();
    sentBefore = received(kCompleted).size();
    launch();
    ContinueAPI::insta->cancelMethods();  // a game starts
    run(12.0f);
    EXPECT_EQ(sent(), 0u);
    EXPECT_TRUE(stillPending());
    // cancelMethods dropped the schedule but not the result, so checkPendingScore(true) can start
    // the retry again, with its first attempt within 1.5 s.
    ContinueAPI::insta->checkPendingScore(true);  // back home from the game
    EXPECT_TRUE(runUntil([&] { return sent() == 1; }, 1.5f));
}

TEST_F(PendingResult, APracticeGamePlayedWhileAResultIsPendingDoesNotReplaceIt) {
    pendingResult();
    peer->answer(kCompleted, 200, closedAnswer(2));
    launch(1);  // practice
    ASSERT_TRUE(runUntilState("PLAY", 5.0f));
    // Ball and player are put at opposite ends and the ball falls at speed 10, so it is missed and
    // the practice game ends within 2 s.
    Ball::Instance->rb->setPosition({GameManager::Instance->Width - 1.0f, -4.0f});
    Ball::Instance->rb->setVelocity({0.0f, -10.0f});
    PlayerController::Instance->rb->setPosition(
        {-GameManager::Instance->Width + 1.5f, PlayerController::Instance->gameObject().position().y});
    ASSERT_TRUE(runUntilState("GAMEOVER", 2.0f));
    EXPECT_TRUE(received(kCompleted).empty()) << "no submission for practice";

    // Going home sets off the sending of the pending result. The form must still show 1:03:42.120,
    // so neither the practice time nor its timestamps replaced the stored ones.
    UIManager::Instance->HomeBtn();
    ASSERT_TRUE(runUntil([&] { return !received(kCompleted).empty(); }, 2.0f));
    EXPECT_EQ(lastForm(kCompleted), kSentResult);
}
