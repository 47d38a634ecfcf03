/*
 * Makes the development server swallow one answer and checks that the request reached it once and
 * that the sender took the loss for what it was. The first test sends a purchase through the HTTP
 * client directly, the second lets a whole game do its check-up. In both, an answered request has
 * to come first, because the case under test is a request that reuses a kept-alive connection. The
 * server's record and account are then compared with what the client side knows.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "engine/HttpClient.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

/// A connection kept alive by an earlier answer dies before the next answer arrives: the request must
/// not go out a second time behind the caller's back, and the caller must learn that no answer came.
class OneSendPerRequest : public ::testing::Test {
  protected:
    devserver_test::DevServerProcess server;

    // An empty path gives the bare base address, to which the second test adds its own endpoints.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    // Arms the fault for a single answer: later requests to the same path are answered again. With
    // handle set, the server still carries the request out, so the buy is charged although its
    // answer is lost.
    void dropNextAnswer(const std::string& path) const {
        ASSERT_EQ(
            server.admin("POST", "/admin/faults", {{"path", path}, {"damage", "drop"}, {"handle", true}})
                .status,
            200);
    }
    std::size_t received(const std::string& path) const {
        return server.admin("GET", "/admin/requests?path=" + path).json.size();
    }
    // Takes the place of the game's frame loop, which would otherwise poll the client. 20000
    // rounds with a sleep of at least 1 ms give the request at least 20 s before the assertion
    // fails.
    static void finish(engine::HttpClient& client, engine::HttpRequest& request) {
        for (int i = 0; i < 20000 && !request.done(); ++i) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request.done());
    }
};

TEST_F(OneSendPerRequest, ABuyWhoseAnswerIsLostChargesOnceAndReportsTheLoss) {
    const std::int64_t id = server.seedAccount({{"user_name", "buyer"}, {"coins", 1000}});
    const std::string token = server.login("buyer");
    const engine::HttpFields headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + token}};
    engine::HttpClient client;

    // The first answer leaves a kept-alive connection that the buy then reuses.
    auto warmUp =
        client.postForm(url("/game/api/access_store"), {{"customer_id", std::to_string(id)}}, headers);
    finish(client, *warmUp);
    ASSERT_EQ(warmUp->result().status, 200) << warmUp->result().body;

    dropNextAnswer("/game/api/buy_item");
    auto buy = client.postForm(url("/game/api/buy_item"),
                               {{"customer_id", std::to_string(id)}, {"item_id", "6"}}, headers);
    finish(client, *buy);

    EXPECT_TRUE(buy->result().isNetworkError())
        << "status " << buy->result().status << ": " << buy->result().body;
    EXPECT_EQ(received("/game/api/buy_item"), 1u);
    const auto account = server.admin("GET", "/admin/accounts/" + std::to_string(id)).json;
    EXPECT_EQ(account["items"], devserver_test::Json({4, 5, 6, 10}));
    // The price comes from the server's settings, so changing it there does not break the test. A
    // request sent twice and charged twice would leave 1000 minus two prices.
    EXPECT_EQ(account["coins"], 1000 - server.admin("GET", "/admin/settings").json["prices"]["6"].get<int>());

    // The same client goes on working over a fresh connection.
    auto after =
        client.postForm(url("/game/api/access_store"), {{"customer_id", std::to_string(id)}}, headers);
    finish(client, *after);
    EXPECT_EQ(after->result().status, 200);
}

TEST_F(OneSendPerRequest, TheGamesCheckUpWhoseAnswerIsLostIsSentOnceAndChangesNothing) {
    const std::int64_t id = server.seedAccount({{"user_name", "ada"}, {"coins", 500}});
    const std::string token = server.login("ada");
    TempFolder folder;
    const std::string base = url("");
    DrivenGame game({"--data-dir", folder.path().string(), "--seed", "3", "--scene", "0", "--set",
                     "server.game_api=" + base + "/game/api/", "--set",
                     "server.web_api=" + base + "/web/api/", "--set", "server.web_root=" + base + "/"});
    // The stored balance of 0 differs on purpose from the 500 coins on the server: as long as the
    // game shows 0, it has not taken over an answer.
    game.ok({{"cmd", "prefs"},
             {"set",
              {{"login", "1"},
               {"customer_id", std::to_string(id)},
               {"access_token", token},
               {"coin_balance", "0.000"},
               {"attempts_left", "0"}}}});
    dropNextAnswer("/game/api/check_up");

    // The reachability probe at 0.2 s leaves the connection the check-up at 2 s reuses.
    game.ok({{"cmd", "step"}, {"seconds", 4}, {"wall_ms", 3}});
    // Checks the test's own precondition: one probe was sent in these 4 s, so there was an earlier
    // answer whose connection could be reused.
    EXPECT_EQ(received("/"), 1u) << "the check-up did not follow a kept-alive answer";
    EXPECT_EQ(received("/game/api/check_up"), 1u);
    EXPECT_EQ(game.ok({{"cmd", "state"}})["login"]["currentCoins"], 0) << "an answer was read after all";
    EXPECT_EQ(game.ok({{"cmd", "prefs"}})["prefs"]["coin_balance"], "0.000");

    // The run now reaches 34 s, past the next check-up at 32 s. Its answer is not dropped, so the
    // 500 coins arrive and show that one loss does not stop the later rounds.
    game.ok({{"cmd", "step"}, {"seconds", 30}, {"wall_ms", 1}});
    EXPECT_EQ(received("/game/api/check_up"), 2u);
    EXPECT_EQ(game.ok({{"cmd", "state"}})["login"]["currentCoins"], 500);
}

}  // namespace
