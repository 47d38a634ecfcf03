#include <gtest/gtest.h>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class InputBounds : public ::testing::Test {
  protected:
    DevServerProcess server;
};

TEST_F(InputBounds, IdsPastThirtyTwoBitsAreUnknownInsteadOfWrappingOntoRealOnes) {
    server.seedAccount({{"user_name", "ranger"}});
    const std::string token = server.login("ranger");
    const std::string wrapsToOne = "4294967297";

    EXPECT_EQ(server.post("/web/api/dorvik_ads_view", {{"ad_id", wrapsToOne}}).status, 404);
    EXPECT_EQ(server.admin("GET", "/admin/tracking").json["per_ad"].size(), 0u);
    EXPECT_EQ(server.get("/web/ads/" + wrapsToOne + ".png").status, 404);
    EXPECT_EQ(server.get("/web/ads/1.png").status, 200);
    EXPECT_EQ(server.post("/game/api/leaderboards", {{"level_id", wrapsToOne}}, token).status, 404);
    EXPECT_EQ(server.post("/game/api/leaderboards", {{"level_id", "1"}}, token).status, 200);
}

TEST_F(InputBounds, TextThatIsNotUtf8IsRefusedAndTheAdminViewsStayReadable) {
    Fields signup = signupForm("bytes", "bytes@example.com");
    for (auto& [name, value] : signup) {
        if (name == "first_name") value = "\xFF\xFE";
    }
    Reply refused = server.post("/game/api/signup", signup);
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(refused.json["errors"].contains("first_name")) << refused.body;

    Reply report = server.post("/web/api/dorvik_ads_view", {{"ad_id", "1"}, {"user_name", "\xFF"}});
    EXPECT_EQ(report.status, 422);

    for (const char* view : {"/admin/accounts", "/admin/tracking", "/admin/requests"}) {
        Reply answer = server.admin("GET", view);
        EXPECT_EQ(answer.status, 200) << view << ": " << answer.body;
        EXPECT_FALSE(answer.json.is_discarded()) << view;
    }
    EXPECT_EQ(server.post("/game/api/signup", signupForm("bytes", "bytes@example.com")).status, 200);
}

}  // namespace
}  // namespace devserver_test
