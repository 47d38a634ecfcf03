/*
 * Tests login tokens and the waits that follow wrong passwords. Token tests use the client in
 * DevServerProcess, while the guessing tests use loginFrom(), which sends a raw form post from a
 * chosen loopback address so that one machine can play many. Failures build up in the server
 * during a test, so the order of the logins matters, and each test starts its own server to begin
 * with clean counts. The last test compares processor time instead of answers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "DevServerProcess.h"
#include "RawConnection.h"

namespace devserver_test {
namespace {

using namespace std::chrono_literals;

// The status is the three digits after the nine characters of "HTTP/1.1 ". An answer too short to
// hold it, such as an empty one after a timeout, gives 0, which matches no expected status.
int statusOf(const std::string& rawAnswer) {
    // "HTTP/1.1 200 OK..."
    return rawAnswer.size() > 12 ? std::stoi(rawAnswer.substr(9, 3)) : 0;
}

// Logs in over a connection from `address` (any 127.x.y.z is this machine); the answer's status.
int loginFrom(const DevServerProcess& server, const std::string& address, const std::string& password,
              const std::string& device = "phone", const std::string& name = "owner%40example.test") {
    RawConnection connection(server.port(), address.c_str());
    // The values go into the body as they are, so callers must pass them form-encoded, as the
    // default name does with %40 for "@".
    connection.send(formPost(server.port(), "/game/api/login",
                             "email=" + name + "&password=" + password + "&device_id=" + device));
    // formPost() asks the server to close after answering, so this normally returns at the close;
    // the 20 seconds are only the upper limit.
    return statusOf(connection.receive(20s));
}

// Processor time the server has used so far, in clock ticks: what a request costs, whatever the load.
long cpuTicksOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ")", so counting
    // fields starts after the last one; the 2 skips that bracket and the space.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    // After the name come the state (field 3) and ten more before user time (14) and system time (15).
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> user >> system;
    return user + system;
}

TEST(Sessions, ALoginLeavesOneLiveTokenForTheAccount) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    const std::string first = server.login("owner", "password123", "phone");
    // The same device logs in again, so the second token must replace the first, not join it.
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
    // If the shipped lifetime is changed, this text has to follow, or the test stops here.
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
        // The token lives 2 seconds, so 3.5 leaves a margin of 1.5 for whole-second rounding.
        std::this_thread::sleep_for(3500ms);
        EXPECT_EQ(server.post("/game/api/check_up", {}, token).status, 401);
        // A fresh login works again, so it was the token that ran out and not the account.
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

    // The refused tries above must not have stretched the wait beyond this pause.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200) << "the wait ends";
}

TEST(Sessions, OneAddressGuessingAcrossAccountsWaitsToo) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    // Twenty failures spread over unknown names reach the address's own allowance.
    for (int i = 0; i < 21; ++i) {
        // Each name is tried once, so no single name comes near five failures and only the address
        // adds up. The 21st try is still answered 401; the wait shows from the next one.
        RawConnection connection(server.port(), "127.0.0.3");
        connection.send(formPost(server.port(), "/game/api/login",
                                 "email=name" + std::to_string(i) + "&password=x&device_id=d"));
        EXPECT_EQ(statusOf(connection.receive(20s)), 401) << i;
    }
    // The name and password are right here and the account has no failures, so the refusal can
    // only come from the address.
    EXPECT_EQ(loginFrom(server, "127.0.0.3", "password123"), 429);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200);
}

TEST(Sessions, TheOwnersDeviceLogsInWhateverOthersGuess) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    // This success must come before the guessing: it makes "phone" a device that has logged in to
    // the account, which the later checks rely on.
    ASSERT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200);

    // Guessing from the owner's own address holds back the guesser's device, not the owner's.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loginFrom(server, "127.0.0.1", "guess", "guesser"), 401);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "guess", "guesser"), 429);
    EXPECT_EQ(loginFrom(server, "127.0.0.1", "password123"), 200);

    // Five guesses from each of sixty addresses stay within every address's own allowance; the account
    // counts them all.
    int refused = 0;
    // Sixty addresses with five guesses each make 300, and the comparison adds 1 for every 429.
    for (int n = 1; n <= 60; ++n) {
        for (int i = 0; i < 5; ++i)
            refused += loginFrom(server, "127.10.0." + std::to_string(n), "guess" + std::to_string(i),
                                 "guesser") == 429;
    }
    std::cout << "guesses refused: " << refused << " of 300\n";
    // Up to 50 guesses may still get another answer, such as those before the account's own count
    // starts the wait.
    EXPECT_GE(refused, 250);
    EXPECT_EQ(loginFrom(server, "127.0.0.9", "password123", "new-phone"), 429) << "a new device waits";
    // The order of these three logins matters: the known device's success clears the wait that has
    // just refused the new phone.
    EXPECT_EQ(loginFrom(server, "127.10.0.1", "password123"), 200) << "the last device is let in";
    EXPECT_EQ(loginFrom(server, "127.0.0.9", "password123", "new-phone"), 200) << "its success ends the wait";
}

TEST(Sessions, AnUnknownNameCostsAsMuchWorkAsAWrongPassword) {
    DevServerProcess server;
    server.seedAccount({{"user_name", "owner"}});
    auto workOf = [&](const std::string& name) {
        long before = cpuTicksOf(server.pid());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(loginFrom(server, "127.0.0." + std::to_string(20 + i), "wrong", "d", name), 401);
        return cpuTicksOf(server.pid()) - before;
    };
    const long wrongPassword = workOf("owner");
    const long unknownName = workOf("nobody");
    // Ticks are coarse, and with 0 here the comparison below would hold for any value.
    ASSERT_GT(wrongPassword, 0);
    // Half the work is enough, to allow for that coarseness: 10 ticks for a wrong password need at
    // least 5 for an unknown name.
    EXPECT_GE(unknownName * 2, wrongPassword) << "ticks: " << unknownName << " vs " << wrongPassword;
}

}  // namespace
}  // namespace devserver_test
