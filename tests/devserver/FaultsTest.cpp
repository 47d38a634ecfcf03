/*
 * Checks the server's fault injection from the client's side. A test posts a fault description to
 * the admin surface, then sends ordinary requests to the matching path and looks at what arrives,
 * including when the fault stops applying. GoogleTest builds a new fixture for each test, so each
 * has its own server process and no fault carries over to the next.
 */
#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class Faults : public ::testing::Test {
  protected:
    Reply version() const { return server.post("/game/api/get_version", {}); }
    // The assertion returns from this helper alone: a refused fault fails the test, but the caller
    // carries on.
    void inject(const Json& fault) const {
        ASSERT_EQ(server.admin("POST", "/admin/faults", fault).status, 200);
    }

    DevServerProcess server;
};

TEST_F(Faults, EachKindOfFaultReachesTheClientAsIntended) {
    struct Case {
        Json fault;
        int status;                       // 0: no answer at all
        std::optional<std::string> body;  // the exact body, when the case fixes it
        bool json;                        // whether the body still reads as JSON
    };
    // A status of 0 goes with json = false, because toReply leaves the JSON discarded when no
    // answer was received. A truncated answer belongs there as well: the client reports an error
    // instead of a short body.
    const Case cases[] = {
        {{{"status", 500}}, 500, std::nullopt, true},
        {{{"status", 401}, {"body", "{\"type\":\"error\"}"}}, 401, "{\"type\":\"error\"}", true},
        {{{"body", "{\"type\":\"success\"}"}}, 200, "{\"type\":\"success\"}", true},
        {{{"body", "not json"}, {"status", 200}}, 200, "not json", false},
        {{{"damage", "malformed"}}, 200, std::nullopt, false},
        {{{"damage", "truncated"}}, 0, std::nullopt, false},
        {{{"damage", "drop"}}, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.dump());
        // The table leaves out the path, so it is added to a copy; the entry itself is const.
        Json fault = c.fault;
        fault["path"] = "/game/api/get_version";
        inject(fault);
        Reply hit = version();
        EXPECT_EQ(hit.status, c.status);
        if (c.body) {
            EXPECT_EQ(hit.body, *c.body);
        }
        EXPECT_EQ(!hit.json.is_discarded(), c.json) << hit.body;
        if (c.status == 0) {
            EXPECT_NE(hit.error, httplib::Error::Success);
        }
        // A second request shows that the first one used the fault up, which also leaves the path
        // clear for the next case.
        Reply next = version();
        EXPECT_EQ(next.status, 200) << "a fault is used once unless sticky";
        EXPECT_EQ(next.json["type"], "success");
    }
}

TEST_F(Faults, StickyAndCountedFaultsLastUntilUsedUpOrCleared) {
    // With times at 2, two requests get the 503 and the third gets the normal answer.
    inject({{"path", "/game/api/get_version"}, {"status", 503}, {"times", 2}});
    EXPECT_EQ(version().status, 503);
    EXPECT_EQ(version().status, 503);
    EXPECT_EQ(version().status, 200);

    inject({{"path", "/web/ads/*"}, {"status", 404}, {"sticky", true}});
    // A single entry means the counted fault has left the list and just the sticky one remains.
    ASSERT_EQ(server.admin("GET", "/admin/faults").json.size(), 1u);
    // The first picture is asked for again at the end, since a sticky fault must outlast repeated
    // hits on one path as well as hits on different ones.
    for (const char* picture : {"/web/ads/1.png", "/web/ads/2.png", "/web/ads/1.png"}) {
        EXPECT_EQ(server.get(picture).status, 404) << picture;
    }
    EXPECT_EQ(server.get("/").status, 200);
    EXPECT_EQ(server.admin("POST", "/admin/faults/clear", {{"path", "/web/ads/*"}}).json["cleared"], 1);
    EXPECT_EQ(server.get("/web/ads/1.png").status, 200);
}

// Three purchases tell the client's view apart from the work done. Item 6 is bought though its
// answer is dropped, item 7 is not because a replaced answer skips the handler, and item 8 is
// bought because "handle" runs the handler despite the 500. Items 4, 5 and 10 are expected without
// being bought here.
TEST_F(Faults, ADroppedAnswerStillDoesTheWorkUnlessTheAnswerIsReplaced) {
    auto id = server.seedAccount({{"user_name", "buyer"}, {"coins", 1000}});
    std::string token = server.login("buyer");
    auto buy = [&](int item) {
        return server.post("/game/api/buy_item",
                           {{"customer_id", std::to_string(id)}, {"item_id", std::to_string(item)}}, token);
    };
    inject({{"path", "/game/api/buy_item"}, {"damage", "drop"}});
    EXPECT_EQ(buy(6).status, 0);
    inject({{"path", "/game/api/buy_item"}, {"status", 500}});
    EXPECT_EQ(buy(7).status, 500);
    inject({{"path", "/game/api/buy_item"}, {"status", 500}, {"handle", true}});
    EXPECT_EQ(buy(8).status, 500);
    EXPECT_EQ(server.admin("GET", "/admin/accounts/" + std::to_string(id)).json["items"],
              Json({4, 5, 6, 8, 10}));
}

TEST_F(Faults, ADelayHoldsTheAnswerBack) {
    inject({{"path", "/game/api/get_version"}, {"delay_ms", 1500}});
    httplib::Client impatient("127.0.0.1", server.port());
    // The time-out is 0 s plus 300,000 microseconds, so 300 ms against a delay of 1500 ms. The
    // fixture's own requests wait up to 20 s and could not show the delay as a read error.
    impatient.set_read_timeout(0, 300'000);
    auto result = impatient.Post("/game/api/get_version", "", "application/x-www-form-urlencoded");
    EXPECT_EQ(result.error(), httplib::Error::Read) << "an answer came back before the delay";
    EXPECT_EQ(version().status, 200);
}

TEST_F(Faults, BadFaultDescriptionsAreRefused) {
    // In order: no path, a path without its leading slash, an admin path, no effect given, an
    // unknown kind of damage, a status sent as text, and an unknown key.
    const Json bad[] = {
        {{"status", 500}},
        {{"path", "game/api/login"}, {"status", 500}},
        {{"path", "/admin/reset"}, {"status", 500}},
        {{"path", "/game/api/login"}},
        {{"path", "/game/api/login"}, {"damage", "explode"}},
        {{"path", "/game/api/login"}, {"status", "500"}},
        {{"path", "/game/api/login"}, {"status", 500}, {"colour", "red"}},
    };
    for (const auto& fault : bad) {
        Reply reply = server.admin("POST", "/admin/faults", fault);
        EXPECT_EQ(reply.status, 400) << fault.dump();
        EXPECT_TRUE(reply.json["error"].is_string());
    }
    // An empty list shows that a refused description is not stored in part either.
    EXPECT_TRUE(server.admin("GET", "/admin/faults").json.empty());
}

}  // namespace
}  // namespace devserver_test
