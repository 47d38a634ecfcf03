/*
 * Sends game requests for one account from many threads at once and checks that starts, results
 * and overrides take effect no more often than the account allows. A test first calls seed, which
 * sets the id and token that the later calls need, then passes a request to race, and finally
 * reads the account and its games through the admin routes. Which thread wins is unknown, so the
 * checks use counts, the final record and the thread's index, never a fixed winner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

// Both the number of threads and the number the start gate waits for; one test also expects it as
// the count of submissions.
constexpr int kRacers = 12;

/// Many devices of one account asking at the same moment: the server alone counts attempts, boosters
/// and results, so no interleaving of requests may give more than the account holds.
class CompetitiveAuthority : public ::testing::Test {
  protected:
    // Logs in once, so all the racing threads share a single token.
    void seed(int attempts, const Json& items) {
        id = server.seedAccount({{"user_name", "racer"}, {"attempts", attempts}, {"items", items}});
        token = server.login("racer");
    }
    Reply call(const std::string& endpoint, Fields extra = {}) const {
        Fields form = {{"customer_id", std::to_string(id)}};
        form.insert(form.end(), extra.begin(), extra.end());
        return server.post("/game/api/" + endpoint, form, token);
    }
    // The boosters are taken by value because the device id is appended to the caller's list.
    Reply play(Fields boosters = {}) const {
        boosters.emplace_back("device_id", "android-device-1");
        return call("can_play_competitive", boosters);
    }
    // Only the seconds vary, and they are not carried over into minutes, so callers keep them
    // below 60; the largest value used is 31.
    static Fields result(std::int64_t scoreId, int seconds) {
        return {{"score_id", std::to_string(scoreId)},
                {"milliseconds", "0"},
                {"seconds", std::to_string(seconds)},
                {"minutes", "0"},
                {"hours", "0"},
                {"game_start_timestamp", "2026-01-02 10:00:00"},
                {"game_end_timestamp", "2026-01-02 10:00:30"}};
    }
    /// Runs `request` from kRacers threads released together; the replies in thread order.
    static std::vector<Reply> race(const std::function<Reply(int)>& request) {
        // Sized before the threads start, so each one writes only its own slot and no lock is
        // needed.
        std::vector<Reply> replies(kRacers);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kRacers; ++i) {
            // The index is captured by value because the loop goes on changing it; the other
            // locals can be captured by reference, since the threads are joined before they go out
            // of scope.
            threads.emplace_back([&, i] {
                // A thread reports in and then spins until all have done so, which makes the
                // requests leave close together. Starting fewer than kRacers threads would leave
                // them spinning forever.
                ++ready;
                while (ready.load() < kRacers) std::this_thread::yield();
                replies[i] = request(i);
            });
        }
        for (std::thread& thread : threads) thread.join();
        return replies;
    }
    static int countStatus(const std::vector<Reply>& replies, int status) {
        int count = 0;
        for (const Reply& reply : replies) count += reply.status == status ? 1 : 0;
        return count;
    }
    Json account() const { return server.admin("GET", "/admin/accounts/" + std::to_string(id)).json; }
    Json games() const { return server.admin("GET", "/admin/games?customer_id=" + std::to_string(id)).json; }

    DevServerProcess server;
    std::int64_t id = 0;
    std::string token;
};

}  // namespace

TEST_F(CompetitiveAuthority, SimultaneousStartsOpenOneGameUseOneAttemptAndSpendTheBoosterOnce) {
    seed(5, {4, 5, 10, 14, 16});
    const std::vector<Reply> replies = race([&](int) { return play({{"item1", "14"}, {"item2", "16"}}); });
    ASSERT_EQ(countStatus(replies, 200), 1);
    for (const Reply& reply : replies) {
        if (reply.status == 200) continue;
        EXPECT_EQ(reply.status, 409) << reply.body;
        EXPECT_EQ(reply.json["error_code"], "641") << "the game that won is open";
    }
    // Five attempts less the one winning start; the refused starts cost nothing.
    EXPECT_EQ(account()["attempts"], 4);
    EXPECT_EQ(account()["items"], Json({4, 5, 10}));
    ASSERT_EQ(games().size(), 1u);
    EXPECT_EQ(games()[0]["item1"], 14);
    EXPECT_EQ(games()[0]["item2"], 16);
}

TEST_F(CompetitiveAuthority, AttemptsNeverGoBelowZeroHoweverTheGamesInterleave) {
    seed(3, {4, 5, 10});
    // Atomic because the lambda below runs in all the threads at once.
    std::atomic<int> recorded{0};
    race([&](int) {
        Reply last;
        // Twelve threads with four rounds offer 48 starts for three attempts. A refused start just
        // moves on to the next round, and a granted one is finished by the same thread, which
        // frees the way for others.
        for (int round = 0; round < 4; ++round) {
            last = play();
            if (last.status != 200) continue;
            const auto scoreId = last.json["data"]["score_id"].get<std::int64_t>();
            if (call("game_completed", result(scoreId, 20)).json["data"]["status"] == 2) ++recorded;
        }
        return last;
    });
    EXPECT_EQ(recorded.load(), 3);
    EXPECT_EQ(account()["attempts"], 0);
    EXPECT_EQ(games().size(), 3u);
    // With no game open, the refusal is 403 for lack of attempts and not the 409 of an open game.
    const Reply refused = play();
    EXPECT_EQ(refused.status, 403) << refused.body;
    EXPECT_EQ(call("can_access_competitive").json["data"]["attempts_left"], 0);
}

TEST_F(CompetitiveAuthority, SimultaneousSubmissionsOfOneResultRecordItAndRateItOnce) {
    seed(1, {4, 5, 10});
    const auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
    // The threads send different times, 20 to 31 seconds, but all of them are wins on level 1, so
    // the rating does not depend on which one is recorded. Rating the game twice would give 40.
    const std::vector<Reply> replies =
        race([&](int i) { return call("game_completed", result(scoreId, 20 + i)); });
    for (const Reply& reply : replies) {
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json["data"]["status"], 2);
    }
    const Json game = games().at(0);
    EXPECT_EQ(game["status"], 2);
    // Repeats are counted as submissions even though only one result is recorded.
    EXPECT_EQ(game["submissions"], kRacers);
    EXPECT_EQ(call("check_up").json["data"]["rating"], 20) << "one win on level 1";
}

TEST_F(CompetitiveAuthority, AnOverrideRacingTheResultEndsTheGameOneWayOnly) {
    seed(1, {4, 5, 10});
    const auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
    // Even threads submit the result and odd ones override the same game, six of each.
    const std::vector<Reply> replies = race([&](int i) {
        return i % 2 == 0 ? call("game_completed", result(scoreId, 20))
                          : call("override_attempt", {{"score_id", std::to_string(scoreId)}});
    });
    const int finalStatus = games().at(0)["status"].get<int>();
    ASSERT_TRUE(finalStatus == 2 || finalStatus == 3);
    for (int i = 0; i < kRacers; ++i) {
        const Reply& reply = replies[i];
        if (i % 2 == 0) {
            // Every submission reports how the record ended.
            EXPECT_EQ(reply.status, 200) << reply.body;
        } else if (reply.status == 200) {
            EXPECT_EQ(finalStatus, 3) << "an override succeeded, so the result was never recorded";
        } else {
            // An override can lose to the result or to an earlier override; either way the code
            // must be 661.
            EXPECT_EQ(reply.json["error_code"], "661") << reply.body;
        }
    }
    // The rating has to agree with the record: 20 for a recorded win, 0 if the game was
    // overridden.
    EXPECT_EQ(call("check_up").json["data"]["rating"], finalStatus == 2 ? 20 : 0);
}

}  // namespace devserver_test
