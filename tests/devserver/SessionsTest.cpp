#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "DevServerProcess.h"
#include "RawConnection.h"

namespace devserver_test {
namespace {

using namespace std::chrono_literals;

int statusOf(const std::string& rawAnswer) {
    // "HTTP/1.1 200 OK..."
    return rawAnswer.size() > 12 ? std::stoi(rawAnswer.substr(9, 3)) : 0;
}

// Logs in over a connection from `address` (any 127.x.y.z is this machine); the answer's status.
int loginFrom(const DevServerProcess& server, const char* address, const std::string& password) {
    RawConnection connection(server.port(), address);
    connection.send(formPost(server.port(), "/game/api/login",
                             "email=owner%40example.test&password=" + password + "&device_id=phone"));
    return statusOf(connection.receive(20s));
}

TEST(Sessions, ALoginLeavesOneLiveTokenForTheAccount) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    const std::string first = server.login("owner", "password123", "phone");
    const std::string second = server.login("owner", "password123", "phone");
    EXPECT_EQ(server.post("/game/api/check_up", {}, first).status, 401);
    EXPECT_EQ(server.post("/game/api/check_up", {}, second).status, 200);
    Json account = server.admin("GET", "/admin/accounts").json[0];
    EXPECT_EQ(account["devices"][0]["sessions"], 1);
}

TEST(Sessions, ATokenExpiresAfterItsLifetime) {
    std::ifstream in(std::string(KEEPUP_SOURCE_ROOT) + "/devserver/devserver.toml");
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    const std::string from = "token_lifetime_seconds = 2592000";
    ASSERT_NE(settings.find(from), std::string::npos);
    settings.replace(settings.find(from), from.size(), "token_lifetime_seconds = 2");
    char folder[] = "/tmp/keepup-lifetime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/devserver.toml";
    std::ofstream(file) << settings;
    {
        DevServerProcess server({"--config", file});
        server.seedAccount({{"user_name", "owner"}});
        const std::string token = server.login("owner");
        EXPECT_EQ(server.post("/game/api/check_up", {}, token).status, 200);
        std::this_thread::sleep_for(3500ms);
        EXPECT_EQ(server.post("/game/api/check_up", {}, token).status, 401);
        EXPECT_EQ(server.post("/game/api/check_up", {}, server.login("owner")).status, 200);
    }
    std::filesystem::remove_all(folder);
}

TEST(Sessions, RepeatedWrongPasswordsWaitButTheOwnerElsewhereLogsIn) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    // The shipped allowance is five failures; the sixth makes the guesser's address wait.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loginFrom(server, "127.0.0.1", "guess" + std::to_string(i)), 401);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "guess-again"), 429);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 429) << "no password is checked while waiting";

    EXPECT_EQ(loginFrom(server, "127.0.0.2", "password123"), 200) << "the owner is not locked out";

    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200) << "the wait ends";
}

TEST(Sessions, OneAddressGuessingAcrossAccountsWaitsToo) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    // Twenty failures spread over unknown names reach the address's own allowance.
    for (int i = 0; i < 21; ++i) {
        RawConnection connection(server.port(), "127.0.0.3");
        connection.send(formPost(server.port(), "/game/api/login",
                                 "email=name" + std::to_string(i) + "&password=x&device_id=d"));
        EXPECT_EQ(statusOf(connection.receive(20s)), 401) << i;
    }
    EXPECT_EQ(loginFrom(server, "127.0.0.3", "password123"), 429);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200);
}

}  // namespace
}  // namespace devserver_test
