/*
 * Checks the level catalogue, the leaderboards and the version request. SetUp seeds an account at
 * level 2 and logs it in, and the helpers reuse that id and token, so they work only after it has
 * run. Tests record finished games through the admin surface and then read the boards back as the
 * game client would.
 */
#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class Levels : public ::testing::Test {
  protected:
    void SetUp() override {
        id = server.seedAccount({{"user_name", "me"}, {"level_id", 2}});
        token = server.login("me");
    }

    // Without a level_id in extra, the board is the one for the account's own level, here 2.
    Reply leaderboard(Fields extra = {}) const {
        Fields form = {{"customer_id", std::to_string(id)}};
        form.insert(form.end(), extra.begin(), extra.end());
        return server.post("/game/api/leaderboards", form, token);
    }

    // Status 2 makes the game count towards the leaderboard; the ranking test posts a game with
    // status 3 by hand to show that it does not.
    void recorded(std::int64_t account, int level, int minutes, int seconds, int milliseconds) const {
        server.admin("POST", "/admin/games",
                     {{"customer_id", account},
                      {"status", 2},
                      {"level_id", level},
                      {"minutes", minutes},
                      {"seconds", seconds},
                      {"milliseconds", milliseconds}});
    }

    DevServerProcess server;
    std::int64_t id = 0;
    std::string token;
};

TEST_F(Levels, TheCatalogueListsEveryLevelAndTheUsersOwn) {
    Reply reply = server.post("/game/api/all_levels", {{"customer_id", std::to_string(id)}}, token);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["type"], "success");
    EXPECT_EQ(reply.json["data"]["level_id"], 2);
    const Json& levels = reply.json["data"]["all_levels"];
    // This must be an ASSERT: indexing a const JSON array past its end is undefined, so the loop
    // may run only once the size is known.
    ASSERT_EQ(levels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(levels[i]["id"], i + 1);
        EXPECT_EQ(levels[i]["name"], "Level " + std::to_string(i + 1));
    }
}

// The longest time ranks first. Ann's 1:05.000 beats her own 0:40.000, so the board reads bob with
// 2:00.001, ann with 1:05.000 and me with 0:59.999.
TEST_F(Levels, ALeaderboardRanksEachPlayersBestTimeAtThatLevel) {
    auto ann = server.seedAccount({{"user_name", "ann"}});
    auto bob = server.seedAccount({{"user_name", "bob"}});
    recorded(ann, 2, 1, 5, 0);
    recorded(ann, 2, 0, 40, 0);  // slower than ann's best: not a row of its own
    recorded(bob, 2, 2, 0, 1);
    recorded(id, 2, 0, 59, 999);
    recorded(id, 1, 9, 0, 0);  // another level's time counts there only
    // Were this 30-minute game counted, bob's row would show 30 minutes instead of the 2 checked
    // below.
    server.admin("POST", "/admin/games",
                 {{"customer_id", bob}, {"status", 3}, {"level_id", 2}, {"minutes", 30}});

    Reply reply = leaderboard();
    ASSERT_EQ(reply.status, 200) << reply.body;
    const Json& rows = reply.json["data"]["other_users"];
    ASSERT_EQ(rows.size(), 3u);
    const char* order[] = {"bob", "ann", "me"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]["username"], order[i]);
        EXPECT_EQ(rows[i]["position"], i + 1);
        for (const char* part : {"hours", "minutes", "seconds", "milliseconds"}) {
            EXPECT_TRUE(rows[i][part].is_number_integer());
        }
    }
    EXPECT_EQ(rows[0]["minutes"], 2);
    EXPECT_EQ(rows[0]["milliseconds"], 1);

    const Json& me = reply.json["data"]["current_user"];
    ASSERT_EQ(me.size(), 2u);
    // Json is ordered_json, which keeps keys in the order they were received, so begin() is the
    // first key in the body. The default nlohmann type would sort them and hide the order.
    EXPECT_EQ(me.begin().key(), "best_time") << "the best time must come before the level";
    EXPECT_EQ(me["best_time"], Json({{"hours", 0}, {"minutes", 0}, {"seconds", 59}, {"milliseconds", 999}}));
    EXPECT_EQ(me["level"], Json({{"level_name", "Level 2"}, {"level_id", 2}, {"rating", 0}}));

    // Asking for level 1 changes both the rows and the user's best time: the 9 minutes recorded
    // there appear instead of 59.999 seconds.
    Reply levelOne = leaderboard({{"level_id", "1"}});
    EXPECT_EQ(levelOne.json["data"]["other_users"].size(), 1u);
    EXPECT_EQ(levelOne.json["data"]["current_user"]["best_time"]["minutes"], 9);
}

TEST_F(Levels, AnEmptyBoardHasNoRowsAndNoBestTime) {
    Reply reply = leaderboard({{"level_id", "4"}});
    ASSERT_EQ(reply.status, 200);
    // With no games at the level, the keys are left out altogether instead of being sent as an
    // empty list or a zero time.
    EXPECT_FALSE(reply.json["data"].contains("other_users"));
    EXPECT_FALSE(reply.json["data"]["current_user"].contains("best_time"));
    // The level block still describes the account's own level 2, not the level 4 that was asked
    // for.
    EXPECT_EQ(reply.json["data"]["current_user"]["level"]["level_id"], 2);
}

TEST_F(Levels, UnknownLevelsAreRefused) {
    // 0 and 6 lie just outside the catalogue's 1 to 5 and count as not found, while text that is
    // no number fails validation with 422.
    EXPECT_EQ(leaderboard({{"level_id", "0"}}).status, 404);
    EXPECT_EQ(leaderboard({{"level_id", "6"}}).status, 404);
    EXPECT_EQ(leaderboard({{"level_id", "two"}}).status, 422);
}

TEST_F(Levels, TheVersionNeedsNoLogin) {
    // No token is passed, so post sends no Authorization header.
    Reply reply = server.post("/game/api/get_version", {});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["type"], "success");
    EXPECT_EQ(reply.json["data"]["android_version"], "1.0.0");
    EXPECT_TRUE(reply.json["data"]["ios_version"].is_string());
}

}  // namespace
}  // namespace devserver_test
