/*
 * Sends the server oversized numbers, broken text and excessive headers, and checks that each is
 * refused with a fitting status while normal requests still work. Form and admin requests go
 * through the fixture's server helpers; the header tests write raw bytes over RawConnection,
 * because they need control of the exact header block. The memory test also reads the server's
 * peak usage from /proc, so it depends on Linux.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "DevServerProcess.h"
#include "RawConnection.h"

namespace devserver_test {
namespace {

using namespace std::chrono_literals;

class InputBounds : public ::testing::Test {
  protected:
    DevServerProcess server;
};

TEST_F(InputBounds, IdsPastThirtyTwoBitsAreUnknownInsteadOfWrappingOntoRealOnes) {
    server.seedAccount({{"user_name", "ranger"}});
    const std::string token = server.login("ranger");
    // This is 2^32 + 1, which cut down to 32 bits would be 1. Ad 1 and level 1 both exist, as the
    // 200 answers below show, so wrapping would turn the expected 404s into successes.
    const std::string wrapsToOne = "4294967297";

    EXPECT_EQ(server.post("/web/api/dorvik_ads_view", {{"ad_id", wrapsToOne}}).status, 404);
    // The refused view must not have been counted under any ad.
    EXPECT_EQ(server.admin("GET", "/admin/tracking").json["per_ad"].size(), 0u);
    EXPECT_EQ(server.get("/web/ads/" + wrapsToOne + ".png").status, 404);
    EXPECT_EQ(server.get("/web/ads/1.png").status, 200);
    EXPECT_EQ(server.post("/game/api/leaderboards", {{"level_id", wrapsToOne}}, token).status, 404);
    EXPECT_EQ(server.post("/game/api/leaderboards", {{"level_id", "1"}}, token).status, 200);
}

TEST_F(InputBounds, TextThatIsNotUtf8IsRefusedAndTheAdminViewsStayReadable) {
    Fields signup = signupForm("bytes", "bytes@example.com");
    for (auto& [name, value] : signup) {
        // The bytes FF and FE never occur in valid UTF-8.
        if (name == "first_name") value = "\xFF\xFE";
    }
    Reply refused = server.post("/game/api/signup", signup);
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(refused.json["errors"].contains("first_name")) << refused.body;

    Reply report = server.post("/web/api/dorvik_ads_view", {{"ad_id", "1"}, {"user_name", "\xFF"}});
    EXPECT_EQ(report.status, 422);

    // Broken text that had been stored could spoil the JSON of these views, so each must still
    // parse.
    for (const char* view : {"/admin/accounts", "/admin/tracking", "/admin/requests"}) {
        Reply answer = server.admin("GET", view);
        EXPECT_EQ(answer.status, 200) << view << ": " << answer.body;
        EXPECT_FALSE(answer.json.is_discarded()) << view;
    }
    // The same name and email go through now, so the refused attempt did not claim them.
    EXPECT_EQ(server.post("/game/api/signup", signupForm("bytes", "bytes@example.com")).status, 200);
}

// Peak resident memory of a process, in kB.
long peakMemoryKb(pid_t pid) {
    // VmHWM is a high-water mark, so memory that was used and freed again still shows. The number
    // starts after the six characters of the label; stol skips the blanks before it and stops at
    // the unit. The result is 0 when the line cannot be found.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// Each line in headers must bring its own line ending. Host and Connection add two lines to the
// caller's count, so ninety become ninety-two.
std::string withHeaders(int port, const std::string& headers) {
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers +
           "Connection: close\r\n\r\n";
}

std::string headerLines(int count, std::size_t valueSize = 1) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "X-Line-" + std::to_string(i) + ": " + std::string(valueSize, 'v') + "\r\n";
    return lines;
}

TEST_F(InputBounds, HeaderLinesAreBoundedInNumberAndSize) {
    struct Case {
        const char* what;
        std::string headers;
        const char* status;
    };
    // The thirty lines add up to roughly 30 kB and pass, while a single line of 40 kB does not.
    // The accepted number of lines ends somewhere between the 90 and the 120 tried here.
    const Case cases[] = {
        {"ninety short lines", headerLines(90), "HTTP/1.1 200"},
        {"thirty lines of a kilobyte", headerLines(30, 1000), "HTTP/1.1 200"},
        {"a hundred and twenty short lines", headerLines(120), "HTTP/1.1 431"},
        {"one line of 40 kB", headerLines(1, 40'000), "HTTP/1.1 431"},
    };
    for (const Case& c : cases) {
        RawConnection connection(server.port());
        connection.send(withHeaders(server.port(), c.headers));
        // rfind with position 0 matches only at the very start, so this compares the status line's
        // prefix.
        EXPECT_EQ(connection.receive(10s).rfind(c.status, 0), 0u) << c.what;
    }
}

TEST_F(InputBounds, AFloodOfHeaderLinesIsRefusedWithoutCostingMemory) {
    // The peak has to be read before the flood, as the growth is measured against it.
    const long before = peakMemoryKb(server.pid());
    std::string flood;
    // Each line is 8 bytes, so the flood comes to 8 MB; the growth allowed below is 32 MB.
    for (int i = 0; i < 1'000'000; ++i) flood += "X-A: b\r\n";
    RawConnection connection(server.port());
    // What follows the refusal is read and dropped, so the client gets to read its answer.
    connection.send("GET /game/api/get_version HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    connection.send(flood);
    connection.send("\r\n");
    const std::string answer = connection.receive(20s);
    const long grownKb = peakMemoryKb(server.pid()) - before;
    std::cout << "a million header lines: peak memory " << before / 1024 << " MB -> "
              << (before + grownKb) / 1024 << " MB\n";
    EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 200);
    EXPECT_LT(grownKb, 32 * 1024);
    EXPECT_EQ(server.post("/game/api/get_version", {}).status, 200);
}

}  // namespace
}  // namespace devserver_test
