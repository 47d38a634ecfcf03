#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "DevServerProcess.h"
#include "RawConnection.h"

namespace devserver_test {
namespace {

using namespace std::chrono_literals;

TEST(Connections, SlowAndIdleClientsDoNotHoldUpOthers) {
    DevServerProcess server;
    // More half-sent requests and silent connections than the machine has cores; the slow ones keep
    // sending a byte of their header every half second, so no read time-out ever ends them.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 48; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        if (i % 2 == 0) slow.back()->send("POST /game/api/get_version HTTP/1.1\r\nX-Slow: ");
    }
    std::atomic<bool> done{false};
    std::thread dribbler([&] {
        for (int tick = 0; tick < 60 && !done; ++tick) {
            for (std::size_t i = 0; i < slow.size(); i += 2) slow[i]->send("s");
            std::this_thread::sleep_for(500ms);
        }
    });

    // The client helper gives up after 20 s; a server out of workers never answered while they dribbled.
    Reply version = server.post("/game/api/get_version", {});
    Reply again = server.post("/game/api/get_version", {});
    done = true;
    dribbler.join();
    EXPECT_EQ(version.status, 200) << httplib::to_string(version.error);
    EXPECT_EQ(again.status, 200) << httplib::to_string(again.error);
}

TEST(Connections, AFullAcceptQueueWaitsInsteadOfTurningConnectionsAway) {
    DevServerProcess server;
    // While the server is stopped nothing is accepted, so every connection that completes is one the
    // kernel kept waiting for it; a small backlog turns the rest away.
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    std::vector<std::unique_ptr<RawConnection>> waiting;
    for (int i = 0; i < 200; ++i)
        waiting.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.1", false));
    int established = 0;
    for (auto& connection : waiting) established += connection->established(1000ms) ? 1 : 0;
    ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
    EXPECT_EQ(established, 200);
    waiting.clear();
    EXPECT_EQ(server.post("/game/api/get_version", {}).status, 200);
}

TEST(Connections, EveryRequestIsLoggedOnALineOfItsOwn) {
    DevServerProcess server;
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c) {
        clients.emplace_back([&server, c] {
            for (int i = 0; i < 25; ++i) {
                if ((i + c) % 2 == 0)
                    server.post("/game/api/get_version", {});
                else
                    server.post("/game/api/check_up", {}, "no-such-token");
            }
        });
    }
    for (auto& client : clients) client.join();

    std::istringstream log(server.errorOutput());
    int lines = 0;
    for (std::string text; std::getline(log, text);) {
        EXPECT_TRUE(text == "POST /game/api/get_version 200" || text == "POST /game/api/check_up 401")
            << text;
        ++lines;
    }
    EXPECT_EQ(lines, 12 * 25);
}

}  // namespace
}  // namespace devserver_test
