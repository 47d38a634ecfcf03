/*
 * Runs a DevServerProcess and checks over HTTP what its admin routes change, show and refuse. What
 * is set through the admin side is confirmed by game API replies such as login, and game calls are
 * confirmed by reading accounts and the request log back. Tests count on a server that starts with
 * nothing: the first account gets id 1, and the log holds just the calls the test made. The last
 * test uses raw httplib clients instead of the helper methods, because it has to choose the Host,
 * Origin and content type itself.
 */
#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class Admin : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so accounts, games and log entries
    // live only as long as one test.
    DevServerProcess server;
};

TEST_F(Admin, ASeededAccountLogsInWithEverythingItWasGiven) {
    auto id = server.seedAccount({{"user_name", "seeded"},
                                  {"password", "chosen-pass"},
                                  {"coins", 42},
                                  {"attempts", 9},
                                  {"items", {4, 5, 10, 15}},
                                  {"level_id", 3},
                                  {"rating", 60}});
    Reply login =
        server.post("/game/api/login",
                    {{"email", "seeded@example.test"}, {"password", "chosen-pass"}, {"device_id", "d"}});
    ASSERT_EQ(login.status, 200) << login.body;
    const Json& data = login.json["data"];
    EXPECT_EQ(data["customer_id"], id);
    // The game API gives coins as a string, while attempts, level and rating stay numbers.
    EXPECT_EQ(data["coin_balance"], "42");
    EXPECT_EQ(data["attempts_left"], 9);
    EXPECT_EQ(data["items"], Json({4, 5, 10, 15}));
    EXPECT_EQ(data["level_id"], 3);
    EXPECT_EQ(data["rating"], 60);

    Json account = server.admin("GET", "/admin/accounts/" + std::to_string(id)).json;
    EXPECT_EQ(account["verified"], true);
    // The device is known only because the login above sent it, so the admin read has to come
    // after that login.
    EXPECT_EQ(account["devices"][0]["device_id"], "d");
    EXPECT_FALSE(account.contains("password_hash"));
}

TEST_F(Admin, AccountFieldsCanBeChangedOneByOne) {
    auto id = server.seedAccount({{"user_name", "changing"}});
    std::string path = "/admin/accounts/" + std::to_string(id);
    Reply changed = server.admin("POST", path,
                                 {{"email", "new@example.test"}, {"password", "another-pass"}, {"coins", 7}});
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(changed.json["coin_balance"], "7");
    // Logging in with both new values shows that they reached the stored account and were not
    // merely echoed in the reply.
    EXPECT_EQ(server
                  .post("/game/api/login",
                        {{"email", "new@example.test"}, {"password", "another-pass"}, {"device_id", "d"}})
                  .status,
              200);
    // This account exists only to be collided with: the "OTHER" row below must get 409, which
    // shows that user names are compared without regard to case.
    server.seedAccount({{"user_name", "other"}});

    struct Case {
        std::string path;
        Json body;
        int status;
    };
    // The 400 rows cover a wrong type, a level and an item outside the accepted values, an unknown
    // field, and a post to the collection without a user_name. The 409 is a taken name and the 404
    // an id that no account has.
    const Case cases[] = {
        {path, {{"coins", "lots"}}, 400},         {path, {{"level_id", 6}}, 400},
        {path, {{"items", {18}}}, 400},           {path, {{"nickname", "x"}}, 400},
        {path, {{"user_name", "OTHER"}}, 409},    {"/admin/accounts/999", {{"coins", 1}}, 404},
        {"/admin/accounts", {{"coins", 1}}, 400},
    };
    for (const auto& c : cases) {
        Reply reply = server.admin("POST", c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.body.dump();
        EXPECT_TRUE(reply.json["error"].is_string());
    }
    EXPECT_EQ(server.admin("GET", path).json["coins"], 7) << "refused changes leave the account as it was";
}

TEST_F(Admin, TheRequestLogShowsFieldsInOrderWithoutSecrets) {
    server.seedAccount({{"user_name", "logged"}});
    // The helper puts the user name in the email field, which is why the log below shows "logged"
    // there and not an address.
    std::string token = server.login("logged");
    server.post("/game/api/check_up", {{"customer_id", "1"}}, token);

    Json entries = server.admin("GET", "/admin/requests").json;
    // Two entries means that seeding and admin reads leave no trace in the log; only the login and
    // the check_up count.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["path"], "/game/api/login");
    // The fields are compared as an array of pairs, so the order in which they were sent is part
    // of the check.
    EXPECT_EQ(
        entries[0]["fields"],
        Json::parse(R"([["email","logged"],["password","<redacted>"],["device_id","android-device-1"]])"));
    EXPECT_EQ(entries[0]["authorization"], "absent");
    EXPECT_EQ(entries[0]["accept"], "application/json");
    EXPECT_EQ(entries[0]["content_type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(entries[1]["authorization"], "bearer");
    EXPECT_EQ(entries[1]["token_customer_id"], 1);
    EXPECT_EQ(entries[1]["status"], 200);
    // Searching the whole dump catches the bearer token wherever it might turn up, not just in the
    // authorization field.
    EXPECT_EQ(entries.dump().find(token), std::string::npos);

    // The since filter is exclusive: passing the first entry's seq must return only the entry
    // after it.
    auto since = entries[0]["seq"].get<int>();
    Json later = server.admin("GET", "/admin/requests?since=" + std::to_string(since)).json;
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["path"], "/game/api/check_up");
    EXPECT_EQ(server.admin("GET", "/admin/requests?path=/game/api/login").json.size(), 1u);
}

TEST_F(Admin, AQueryValueCountsOnlyWhenItIsWhollyANumber) {
    const auto first = server.seedAccount({{"user_name", "first"}});
    const auto second = server.seedAccount({{"user_name", "second"}});
    // Both accounts need a game, or a filter on the second could not be told apart from no filter
    // at all.
    for (auto customer : {first, second})
        ASSERT_EQ(server.admin("POST", "/admin/games", {{"customer_id", customer}}).status, 200);

    Json own = server.admin("GET", "/admin/games?customer_id=" + std::to_string(second)).json;
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["customer_id"], second);
    // %20 is a space and %3B a semicolon. A parser that stopped at the first character that is no
    // digit would read "2 OR 1=1" as 2 and answer with that customer's games, so trailing text has
    // to be refused. An empty value is refused too and does not count as a missing filter.
    for (const char* query :
         {"/admin/games?customer_id=2%20OR%201=1", "/admin/games?customer_id=2=1",
          "/admin/games?customer_id=", "/admin/requests?since=0%3B1", "/admin/requests?since=5=0"}) {
        Reply refused = server.admin("GET", query);
        EXPECT_EQ(refused.status, 400) << query;
        EXPECT_TRUE(refused.json["error"].is_string()) << query;
    }
    EXPECT_EQ(server.admin("GET", "/admin/requests?path=/game/api/login=x").json.size(), 0u)
        << "a path is taken whole, not cut at its '='";
}

TEST_F(Admin, ResetForgetsEverything) {
    server.seedAccount({{"user_name", "gone"}});
    std::string token = server.login("gone");
    // A sticky fault on "/" should outlast single requests, so the 200 from "/" further down shows
    // that the reset removed it.
    server.admin("POST", "/admin/faults", {{"path", "/"}, {"status", 500}, {"sticky", true}});
    ASSERT_EQ(server.admin("POST", "/admin/reset").status, 200);
    EXPECT_TRUE(server.admin("GET", "/admin/accounts").json.empty());
    EXPECT_TRUE(server.admin("GET", "/admin/faults").json.empty());
    // The log is read before the game call below, since check_up would add an entry of its own.
    EXPECT_TRUE(server.admin("GET", "/admin/requests").json.empty());
    EXPECT_EQ(server.get("/").status, 200);
    // A token issued before the reset must stop working, even though its text is unchanged.
    EXPECT_EQ(server.post("/game/api/check_up", {}, token).status, 401);
    EXPECT_EQ(server.seedAccount({{"user_name", "gone"}}), 1) << "ids start again after a reset";
}

}  // namespace
}  // namespace devserver_test

namespace devserver_test {
namespace {

// What a page in the person's browser can send to loopback: a cross-site form or a bodiless post, or
// anything at all through a host name it rebound to 127.0.0.1.
TEST(AdminGuard, RefusesWhatAWebPageCanSend) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "kept"}});
    // The rebound rows carry the right port, so only the host name can be the reason for refusing
    // them; the last row turns this round, with the right address and a wrong port.
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* what;
        std::string method;
        httplib::Headers headers;
        std::string body;
        std::string contentType;
    };
    // The rows try to differ from an acceptable request in one point. The bodiless post, for
    // example, still claims application/json, and the Origin row sends a proper JSON body.
    const std::vector<Case> cases = {
        {"a cross-site text/plain form", "POST", {}, R"({"user_name":"evil"})", "text/plain"},
        {"a bodiless post", "POST", {}, "", "application/json"},
        {"a JSON post that names its page",
         "POST",
         {{"Origin", "http://evil.example"}},
         "{}",
         "application/json"},
        {"a rebound host name reading", "GET", {{"Host", "evil.example:" + port}}, "", ""},
        {"a rebound host name writing", "POST", {{"Host", "evil.example:" + port}}, "{}", "application/json"},
        {"another port", "GET", {{"Host", "127.0.0.1:1"}}, "", ""},
    };
    for (const Case& c : cases) {
        httplib::Client client("127.0.0.1", server.port());
        // Writing rows aim at the reset because its effect is easy to see: had one got through,
        // the account counted after the loop would be gone.
        const std::string path = c.method == "GET" ? "/admin/accounts" : "/admin/reset";
        auto result = c.method == "GET" ? client.Get(path.c_str(), c.headers)
                                        : client.Post(path.c_str(), c.headers, c.body, c.contentType.c_str());
        // The refusal has to be a real HTTP answer; a dropped connection leaves the result empty
        // and fails here, before the status is read.
        ASSERT_TRUE(result) << c.what;
        EXPECT_GE(result->status, 400) << c.what;
        EXPECT_LT(result->status, 500) << c.what;
        EXPECT_EQ(result->body.find("verify_path"), std::string::npos) << c.what;
    }
    EXPECT_EQ(server.admin("GET", "/admin/accounts").json.size(), 1u) << "nothing was reset";

    // Our own tools name a loopback host and send JSON; "localhost" is as good as the address.
    httplib::Client tool("127.0.0.1", server.port());
    auto named = tool.Get("/admin/settings", {{"Host", "localhost:" + port}});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->status, 200);
    EXPECT_EQ(server.admin("POST", "/admin/reset").status, 200);
}

}  // namespace
}  // namespace devserver_test
