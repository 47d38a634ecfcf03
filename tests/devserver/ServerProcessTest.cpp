/*
 * Checks the server as a process: how it exits on bad arguments, which settings and port it takes
 * up, and what it writes to its log. Runs that should end at once go through exitCodeOf(), which
 * spawns the binary and waits for it; the rest talk to a live DevServerProcess over HTTP.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "DevServerProcess.h"

extern char** environ;

namespace devserver_test {
namespace {

// A file that can't be opened gives an empty string, which the caller notices when the setting it
// wants to replace isn't found.
std::string shippedSettings() {
    std::ifstream in(std::string(KEEPUP_SOURCE_ROOT) + "/devserver/devserver.toml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the server with these arguments to its end; its exit code.
int exitCodeOf(std::vector<std::string> args) {
    args.insert(args.begin(), KEEPUP_DEVSERVER_BINARY);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not be changed or resized from here until
    // the spawn is done.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // This waits without a time limit: a server that accepted its arguments and kept running would
    // hold the test here.
    waitpid(pid, &status, 0);
    // An end by signal gives -1, which can't be mistaken for a real exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProcess, BadCommandLinesAndSettingsStopTheServerAtOnce) {
    // Only the folder of this server is used, as a place for the files named below.
    DevServerProcess scratch;
    std::string db = (scratch.folder() / "other.sqlite").string();
    std::string broken = (scratch.folder() / "broken.toml").string();
    std::ofstream(broken) << "[accounts]\nstarting_coins = \"many\"\n";
    // In order: no port, no database, a port above 65535, an unknown option, a settings file that
    // doesn't exist, and one with text where a number belongs.
    const std::vector<std::string> cases[] = {
        {"--db", db},
        {"--port", "0"},
        {"--port", "70000", "--db", db},
        {"--port", "0", "--db", db, "--verbose"},
        {"--port", "0", "--db", db, "--config", (scratch.folder() / "missing.toml").string()},
        {"--port", "0", "--db", db, "--config", broken},
    };
    for (const auto& args : cases) EXPECT_EQ(exitCodeOf(args), 2) << testing::PrintToString(args);
}

TEST(ServerProcess, AnotherSettingsFileChangesTheStartingStock) {
    std::string settings = shippedSettings();
    const std::string from = "starting_coins = 500";
    // Without this check a changed settings file would make replace() throw on npos.
    ASSERT_NE(settings.find(from), std::string::npos);
    settings.replace(settings.find(from), from.size(), "starting_coins = 77");
    char folder[] = "/tmp/keepup-settings-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string file = std::string(folder) + "/devserver.toml";
    std::ofstream(file) << settings;
    {
        DevServerProcess server({"--config", file});
        ASSERT_EQ(server.post("/game/api/signup", signupForm("custom", "custom@example.com")).status, 200);
        EXPECT_EQ(server.admin("GET", "/admin/accounts/1").json["coins"], 77);
    }
    // The block above has ended the server object, so its settings file is no longer needed.
    std::filesystem::remove_all(folder);
}

TEST(ServerProcess, ItsLogHoldsNoPasswordOrToken) {
    DevServerProcess server;
    ASSERT_EQ(server.post("/game/api/signup", signupForm("quiet", "quiet@example.com")).status, 200);
    std::string token = server.login("quiet", "s3cret-pass");
    server.post("/game/api/login", {{"email", "quiet"}, {"password", "wrong-guess-1"}, {"device_id", "d"}});
    server.post("/game/api/check_up", {{"customer_id", "1"}}, token);
    std::string link =
        server.post("/web/api/check_email_verified", {{"customer_id", "1"}}, token).json["data"]["link"];
    // The token is the part after the last slash: ".../web/verify/abc" gives "abc".
    std::string verifyToken = link.substr(link.rfind('/') + 1);
    server.get("/web/verify/" + verifyToken);

    std::string log = server.errorOutput();
    // This shows that the log was captured at all; with an empty log the searches below would pass
    // without proving anything.
    EXPECT_NE(log.find("/game/api/login"), std::string::npos) << "requests are logged";
    for (const std::string& secret :
         {std::string("s3cret-pass"), std::string("wrong-guess-1"), token, verifyToken}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows a secret: " << secret;
    }
}

TEST(ServerProcess, AGivenPortIsTheOneItListensOn) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in address is still 0, so the system picks a free one and getsockname() tells
    // which.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    int port = ntohs(address.sin_port);
    // The probe must let go of the port before the server can bind it.
    close(probe);

    DevServerProcess server({"--port", std::to_string(port)});
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.get("/").status, 200);
}

TEST(ServerProcess, UnknownPathsAnswerJson404) {
    DevServerProcess server;
    Reply reply = server.post("/game/api/no_such_endpoint", {});
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json["type"], "error");
}

}  // namespace
}  // namespace devserver_test
