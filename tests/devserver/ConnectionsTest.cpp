#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <iostream>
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

// A request that stays open after its answer, for the server to hold as an idle kept-alive connection.
std::string keptAliveGet(int port) {
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

// Sockets the server process has open.
int socketsOf(pid_t pid) {
    int sockets = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        sockets += std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0;
    return sockets;
}

TEST(Connections, ThousandsOfSlowAndIdleConnectionsLeaveRoomForAFreshRequest) {
    // Two thousand connections need more open files than a default soft limit allows.
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < 4096 && files.rlim_max >= 4096) files.rlim_cur = 4096;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 4096) GTEST_SKIP() << "the hard limit of open files is below 4096";

    DevServerProcess server;
    const int port = server.port();
    // Spread over forty addresses, as many clients on one machine would be: each address stays within
    // its own share. The idle half has had an answer and stays open; the slow half keeps sending its
    // header a byte a second, so no wait between bytes ever ends it.
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    for (int i = 0; i < 1000; ++i) {
        const std::string from = "127.20.0." + std::to_string(1 + i % 40);
        idle.push_back(std::make_unique<RawConnection>(port, from.c_str()));
        idle.back()->send(keptAliveGet(port));
    }
    int answered = 0;
    for (auto& connection : idle) answered += connection->receiveAnswer(5s).rfind("HTTP/1.1 200", 0) == 0;
    EXPECT_EQ(answered, 1000);
    for (int i = 0; i < 1000; ++i) {
        const std::string from = "127.21.0." + std::to_string(1 + i % 40);
        slow.push_back(std::make_unique<RawConnection>(port, from.c_str()));
        slow.back()->send("POST /game/api/get_version HTTP/1.1\r\nX-Slow: ");
    }
    std::atomic<bool> done{false};
    // The idle half asks again every three seconds, as a polling client does, so none of it is ever idle
    // for long enough to be closed.
    std::thread dribbler([&] {
        for (int second = 1; !done; ++second) {
            for (auto& connection : slow) connection->send("s");
            if (second % 3 == 0)
                for (auto& connection : idle) connection->send(keptAliveGet(port));
            for (int tick = 0; tick < 10 && !done; ++tick) std::this_thread::sleep_for(100ms);
        }
    });

    const auto start = std::chrono::steady_clock::now();
    Reply fresh = server.post("/game/api/get_version", {});
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Connections are taken in the order they arrive: every one above was in place for the fresh request.
    const int held = socketsOf(server.pid());
    done = true;
    dribbler.join();
    std::cout << "fresh request answered in " << took.count() / 1000.0 << " ms beside " << held
              << " open server sockets\n";
    EXPECT_EQ(fresh.status, 200) << httplib::to_string(fresh.error);
    EXPECT_GE(held, 2000);
    EXPECT_LT(took, 5s);
}

TEST(Connections, EachAddressHoldsABoundedShareAndItsIdleConnectionsGoFirst) {
    DevServerProcess server;
    const int port = server.port();
    const char* from = "127.30.0.1";
    // The share of one address is 64 connections: half idle after an answer, half not yet sending.
    std::vector<std::unique_ptr<RawConnection>> idle, silent;
    for (int i = 0; i < 32; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port, from));
        idle.back()->send(keptAliveGet(port));
        ASSERT_EQ(idle.back()->receiveAnswer(5s).rfind("HTTP/1.1 200", 0), 0u);
    }
    for (int i = 0; i < 72; ++i) silent.push_back(std::make_unique<RawConnection>(port, from));
    // Connections are taken in the order they arrive, so once a later one is answered every one of these
    // has been placed.
    ASSERT_EQ(server.post("/game/api/get_version", {}).status, 200);

    // A connection whose worker is still finishing its answer is not idle yet, so one or two of the idle
    // ones may outlast the newcomers; whatever the timing, the share holds and the oldest go first.
    int idleClosed = 0;
    for (auto& connection : idle) idleClosed += connection->closedByServer(1000ms);
    EXPECT_GE(idleClosed, 30) << "the newcomers first take the place of the idle connections";
    const int silentClosed = 40 - idleClosed;
    for (int i = 0; i < 72; ++i) {
        const bool expectClosed = i < silentClosed;
        EXPECT_EQ(silent[i]->closedByServer(expectClosed ? 1000ms : 0ms), expectClosed) << "connection " << i;
    }
    EXPECT_EQ(server.post("/game/api/get_version", {}).status, 200) << "other addresses are unaffected";
}

TEST(Connections, AHeaderBlockTricklingInIsCutOffAtItsDeadline) {
    DevServerProcess server;
    RawConnection connection(server.port());
    connection.send("POST /game/api/get_version HTTP/1.1\r\nX-Slow: ");
    // A byte every quarter second never lets a wait between bytes run out; the whole block has a deadline.
    std::string answer;
    const auto start = std::chrono::steady_clock::now();
    while (answer.empty() && std::chrono::steady_clock::now() - start < 20s) {
        connection.send("s");
        answer = connection.receive(250ms);
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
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
