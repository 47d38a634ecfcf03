/*
 * Takes one seeded account through the life of a competitive game and checks statuses, error
 * codes, stock and rating along the way. A start returns a score_id, which a result or an override
 * then uses to close the game; until that happens, the open game blocks another start. In the game
 * records, status 1 is open, 2 recorded, 3 overridden and 4 refused. Table tests reuse the same
 * account for their rows, so they set its fields through the admin route before a row that depends
 * on them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class Competitive : public ::testing::Test {
  protected:
    // Runs before each test body. The items include 14 and 16, which the tests use as boosters,
    // and three attempts leave room for more than one start.
    void SetUp() override {
        id = server.seedAccount({{"user_name", "player"}, {"attempts", 3}, {"items", {4, 5, 10, 14, 16}}});
        token = server.login("player");
        customer = {"customer_id", std::to_string(id)};
    }

    // The customer id goes in front of whatever the caller adds, so a test can pass just the
    // fields it is about.
    Reply call(const std::string& endpoint, Fields extra = {}) const {
        Fields form = {customer};
        form.insert(form.end(), extra.begin(), extra.end());
        return server.post("/game/api/" + endpoint, form, token);
    }

    Reply play(Fields boosters = {}) const {
        boosters.emplace_back("device_id", "android-device-1");
        return call("can_play_competitive", boosters);
    }

    // The order matters to one caller: hours sits at index 4, and the replay test overwrites it by
    // position. The timestamps are fixed and need not match the time played; a result of 20.345
    // seconds is accepted with stamps a minute apart.
    static Fields result(std::int64_t scoreId, int minutes, int seconds, int milliseconds = 0) {
        return {{"score_id", std::to_string(scoreId)},
                {"milliseconds", std::to_string(milliseconds)},
                {"seconds", std::to_string(seconds)},
                {"minutes", std::to_string(minutes)},
                {"hours", "0"},
                {"game_start_timestamp", "2026-01-02 10:00:00"},
                {"game_end_timestamp", "2026-01-02 10:01:00"}};
    }

    // Asks the server anew on each call, so it shows the account as it is at that moment.
    Json account() const { return server.admin("GET", "/admin/accounts/" + std::to_string(id)).json; }

    DevServerProcess server;
    std::int64_t id = 0;
    std::string token;
    std::pair<std::string, std::string> customer;
};

TEST_F(Competitive, AGameIsGrantedOpenedAndRecordedOnce) {
    Reply access = call("can_access_competitive");
    ASSERT_EQ(access.status, 200) << access.body;
    EXPECT_EQ(access.json["data"]["attempts_left"], 3);
    EXPECT_EQ(access.json["data"]["items"], Json({4, 5, 10, 14, 16}));

    Reply started = play({{"item1", "14"}, {"item2", "16"}});
    ASSERT_EQ(started.status, 200) << started.body;
    ASSERT_TRUE(started.json["data"]["score_id"].is_number_integer());
    EXPECT_EQ(started.json["data"]["status"], 1);
    // The attempt is taken when the game starts, 3 to 2, not when its result arrives.
    EXPECT_EQ(started.json["data"]["attempts_left"], 2);
    auto scoreId = started.json["data"]["score_id"].get<std::int64_t>();
    EXPECT_EQ(account()["items"], Json({4, 5, 10})) << "the boosters used are spent";

    Reply done = call("game_completed", result(scoreId, 0, 20, 345));
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(done.json["data"]["score_id"], scoreId);
    EXPECT_EQ(done.json["data"]["status"], 2);

    // A retry of the same result (its first answer lost) is confirmed again without recording it twice.
    Reply again = call("game_completed", result(scoreId, 5, 0));
    EXPECT_EQ(again.json["data"]["status"], 2);
    Json game = server.admin("GET", "/admin/games?customer_id=" + std::to_string(id)).json.at(0);
    EXPECT_EQ(game["status"], 2);
    // The retry claimed 5 minutes and 0 seconds, so finding 20 and 345 here shows that the first
    // result stands.
    EXPECT_EQ(game["seconds"], 20);
    EXPECT_EQ(game["milliseconds"], 345);
    EXPECT_EQ(game["item1"], 14);
    EXPECT_EQ(game["item2"], 16);
    // Both calls are counted, although the second changed nothing else in the record.
    EXPECT_EQ(game["submissions"], 2);
    EXPECT_EQ(game["game_start_timestamp"], "2026-01-02 10:00:00");
}

TEST_F(Competitive, AnOpenGameBlocksWith641UntilItIsOverridden) {
    auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
    // An open game blocks the access check as well as a second start, and both must give the same
    // answer.
    for (const auto& reply : {call("can_access_competitive"), play()}) {
        EXPECT_EQ(reply.status, 409);
        EXPECT_EQ(reply.json["type"], "error");
        EXPECT_TRUE(reply.json["message"].is_string());
        EXPECT_EQ(reply.json["error_code"], "641");
        // The refusal names the open game, which gives the client the id it needs to override it.
        EXPECT_EQ(reply.json["data"]["score_id"], scoreId);
        EXPECT_EQ(reply.json["data"]["status"], 1);
    }

    Reply cancelled = call("override_attempt", {{"score_id", std::to_string(scoreId)}});
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    EXPECT_EQ(cancelled.json["data"]["score_id"], scoreId);
    EXPECT_EQ(cancelled.json["data"]["status"], 3);
    EXPECT_EQ(call("can_access_competitive").status, 200);

    // The result of a cancelled game arrives late: it is answered as cancelled, not recorded.
    Reply late = call("game_completed", result(scoreId, 1, 0));
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.json["data"]["status"], 3);
}

TEST_F(Competitive, GamesThatAreGoneOrForeignAnswer661) {
    auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
    // This also closes the account's only open game, so the table's override with an empty form
    // finds nothing to cancel.
    ASSERT_EQ(call("override_attempt", {}).json["data"]["status"], 3)
        << "without score_id the open game is meant";
    auto stranger = server.seedAccount({{"user_name", "stranger"}});
    // Opened through the admin route for another account, so it is a real open game that the
    // player's token has no claim to.
    auto foreignGame = server.admin("POST", "/admin/games", {{"customer_id", stranger}}).json["score_id"];

    struct Case {
        std::string endpoint;
        Fields form;
    };
    // In order: the player's own game, already cancelled; no open game to fall back on; another
    // account's game; an id that was never issued; and a result for the other account's game. All
    // of them get the same 661, so the answer does not reveal whether a foreign game exists.
    const Case cases[] = {
        {"override_attempt", {{"score_id", std::to_string(scoreId)}}},
        {"override_attempt", {}},
        {"override_attempt", {{"score_id", foreignGame.dump()}}},
        {"game_completed", result(987654, 0, 30)},
        {"game_completed", result(foreignGame.get<std::int64_t>(), 0, 30)},
    };
    for (const auto& c : cases) {
        Reply reply = call(c.endpoint, c.form);
        EXPECT_EQ(reply.status, 404) << c.endpoint << ' ' << reply.body;
        EXPECT_EQ(reply.json["type"], "error");
        EXPECT_EQ(reply.json["error_code"], "661");
        EXPECT_TRUE(reply.json["message"].is_string());
    }
    // Still open, so neither the override nor the result touched the other account's game.
    EXPECT_EQ(server.admin("GET", "/admin/games?customer_id=" + std::to_string(stranger)).json[0]["status"],
              1);
}

TEST_F(Competitive, StartRefusals) {
    struct Case {
        Json account;
        Fields boosters;
        int status;
    };
    // 403 is for the state of the account: unverified, banned or out of attempts. 400 is for a
    // booster the account does not hold. The 422 rows use boosters it does hold but in the wrong
    // slot, since 16 belongs in item2 and 14 in item1.
    const Case cases[] = {
        {{{"verified", false}}, {}, 403}, {{{"banned", true}}, {}, 403},
        {{{"attempts", 0}}, {}, 403},     {{{"items", {4, 5, 10}}}, {{"item1", "15"}}, 400},
        {{}, {{"item1", "16"}}, 422},     {{}, {{"item2", "14"}}, 422},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.dump());
        // Puts back all the fields a row may change; otherwise the ban from one row would decide
        // the rows after it. Item 15 is included here, so the row that lacks it has to take it
        // away.
        server.admin(
            "POST", "/admin/accounts/" + std::to_string(id),
            {{"verified", true}, {"banned", false}, {"attempts", 3}, {"items", {4, 5, 10, 14, 15, 16}}});
        // A row written with {} holds a null Json, which means the account stays as just restored.
        if (!c.account.is_null()) server.admin("POST", "/admin/accounts/" + std::to_string(id), c.account);
        Reply reply = play(c.boosters);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.json["type"], "error");
        EXPECT_FALSE(reply.json.contains("error_code"));
    }
    EXPECT_EQ(account()["attempts"], 3) << "a refused start uses no attempt";
    EXPECT_TRUE(server.admin("GET", "/admin/games").json.empty());
}

TEST_F(Competitive, ResultFieldsAreChecked) {
    auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
    // 60 is one past the range; 59 gets through this check in the replay test below.
    Fields badMinutes = result(scoreId, 60, 0);
    Reply reply = call("game_completed", badMinutes);
    EXPECT_EQ(reply.status, 422);
    EXPECT_TRUE(reply.json["errors"]["minutes"].is_array());
    Fields noHours = result(scoreId, 1, 0);
    // Removed by name, so a missing field is tested apart from one with a bad value.
    std::erase_if(noHours, [](const auto& field) { return field.first == "hours"; });
    EXPECT_EQ(call("game_completed", noHours).json["errors"].begin().key(), "hours");
    EXPECT_EQ(server.admin("GET", "/admin/games").json[0]["status"], 1)
        << "a refused result leaves the game open";
}

TEST_F(Competitive, AGameThatAnnouncedItsRecordIsRecordedOnlyWithARecordThatProvesIt) {
    // Sending replay_version with the start is what binds the game to a record; the games in the
    // other tests leave it out and are recorded without one.
    const Fields announced = {{"replay_version", "1"}};
    struct Case {
        const char* name;
        int hours, minutes, seconds, milliseconds;
        // An empty optional means the replay field is not sent at all, which is a different case
        // from sending one that cannot be read.
        std::optional<std::string> record;
        int status;
        // Null marks the row that is accepted, and picks the branch of checks below.
        const char* code;
    };
    const Case cases[] = {
        {"no record", 0, 0, 42, 0, std::nullopt, 422, "671"},
        {"forged time with a record that is no record", 999, 59, 59, 999, "AAAA", 422, "672"},
        {"garbage that is not even Base64", 0, 1, 0, 0, "%%%", 422, "672"},
        // A game killed before it was played is sent as nothing: it needs no proof and stays a loss.
        {"nothing played", 0, 0, 0, 0, std::nullopt, 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row spends an attempt, and a row may change the rating, so both are set again to
        // give a known start of 50.
        server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"attempts", 3}, {"rating", 50}});
        Reply started = play(announced);
        ASSERT_EQ(started.status, 200) << started.body;
        const auto scoreId = started.json["data"]["score_id"].get<std::int64_t>();
        Fields form = result(scoreId, c.minutes, c.seconds, c.milliseconds);
        // The helper writes 0 hours, so the row's value replaces it at index 4; reordering the
        // helper's list would silently change another field.
        form[4].second = std::to_string(c.hours);
        if (c.record) form.emplace_back("replay", *c.record);

        Reply reply = call("game_completed", form);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // Games from earlier rows stay in the list, and the one just started is the last.
        const Json game = server.admin("GET", "/admin/games?customer_id=" + std::to_string(id)).json.back();
        EXPECT_EQ(game["replay_version"], 1);
        if (c.code) {
            EXPECT_EQ(reply.json["type"], "error");
            EXPECT_EQ(reply.json["error_code"], c.code);
            EXPECT_FALSE(reply.json["message"].get<std::string>().empty());
            EXPECT_EQ(game["status"], 4) << "closed as refused: the attempt is spent";
            // The reason is stored with the game, which lets a later retry get the same code
            // although the game is already closed.
            EXPECT_EQ(game["refusal_code"], c.code);
            EXPECT_EQ(account()["rating"], 50) << "a refused result is not rated";
            EXPECT_EQ(call("game_completed", form).json["error_code"], c.code) << "a retry hears the same";
            EXPECT_EQ(call("can_access_competitive").status, 200) << "and the way to a new game is free";
        } else {
            EXPECT_EQ(reply.json["data"]["status"], 2);
            // A loss costs 10, so the 50 set above becomes 40; a game sent as nothing is rated
            // like any other loss.
            EXPECT_EQ(account()["rating"], 40) << "a loss";
        }
    }
    // No game is open and two attempts are left at this point, so the unknown version is the only
    // ground for refusal.
    EXPECT_EQ(play({{"replay_version", "2"}}).json["errors"].begin().key(), "replay_version");
}

TEST_F(Competitive, RecordedResultsPromoteAndDemote) {
    struct Case {
        int levelBefore, ratingBefore, seconds, levelAfter, ratingAfter;
    };
    // Level 1's target is 15 s and level 2's 30 s; a win scores 20, a loss costs 10; 100 promotes.
    const Case cases[] = {
        {1, 0, 16, 1, 20}, {1, 90, 15, 2, 0}, {2, 5, 29, 1, 50}, {1, 5, 3, 1, 0}, {5, 150, 120, 5, 170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.levelBefore << " rating " << c.ratingBefore);
        // Level and rating are set directly so that a row does not depend on the outcome of the
        // one before, and the attempts are refilled because the table has more rows than the
        // account has attempts.
        server.admin("POST", "/admin/accounts/" + std::to_string(id),
                     {{"level_id", c.levelBefore}, {"rating", c.ratingBefore}, {"attempts", 3}});
        auto scoreId = play().json["data"]["score_id"].get<std::int64_t>();
        // The time is split for the form, so 120 s goes out as 2 minutes and 0 seconds.
        ASSERT_EQ(
            call("game_completed", result(scoreId, c.seconds / 60, c.seconds % 60)).json["data"]["status"],
            2);
        // The new level and rating are read the way a client would see them, through check_up and
        // not the admin route.
        Reply checkUp = call("check_up");
        EXPECT_EQ(checkUp.json["data"]["level_id"], c.levelAfter);
        EXPECT_EQ(checkUp.json["data"]["level_name"], "Level " + std::to_string(c.levelAfter));
        EXPECT_EQ(checkUp.json["data"]["rating"], c.ratingAfter);
    }
}

TEST_F(Competitive, CheckUpReportsTheAccountsStock) {
    server.admin("POST", "/admin/accounts/" + std::to_string(id),
                 {{"coins", 1234}, {"attempts", 7}, {"level_id", 3}});
    Reply reply = call("check_up");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["type"], "success");
    // The whole object is compared, so an extra or missing field fails as well as a wrong value.
    // Coins are set as the number 1234 but come back as a string.
    EXPECT_EQ(reply.json["data"], Json({{"attempts_left", 7},
                                        {"coin_balance", "1234"},
                                        {"level_name", "Level 3"},
                                        {"level_id", 3},
                                        {"rating", 0}}));
}

}  // namespace
}  // namespace devserver_test
