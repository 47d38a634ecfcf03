/*
 * Runs the server binary as a child process for a test and talks to it over HTTP. The constructor
 * makes a temporary folder, spawns the server and waits for its first printed line to learn the
 * port; the request helpers need that port and open a new client per call. Answers pass through
 * toReply, which turns a failed request into plain values, while seeding and login throw on a
 * refusal. The destructor stops the child before deleting its folder.
 */
#include "DevServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace devserver_test {
namespace {

// Reads one byte at a time, so nothing after the newline is consumed. Polling in 100 ms slices
// lets the 20 s deadline be checked even while the server stays silent; end of file ends the wait
// at once, and both cases throw with the text read so far.
std::string readFirstLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    throw std::runtime_error("the server printed no first line; got: " + line);
}

// Keeps the order of the fields and any duplicates: {{"a", "1"}, {"b", "2"}} becomes a=1&b=2. The
// first pair adds at least its "=", so a non-empty body means a separator is due.
std::string encodeForm(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += httplib::detail::encode_query_param(name) + "=" + httplib::detail::encode_query_param(value);
    }
    return body;
}

httplib::Client clientFor(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(20);
    return client;
}

}  // namespace

DevServerProcess::DevServerProcess(const std::vector<std::string>& extraArgs,
                                   const std::filesystem::path& binary) {
    std::string pattern = (std::filesystem::temp_directory_path() / "keepup-devserver-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the folder name is known only after the
    // call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;

    std::vector<std::string> args = {binary.string(), "--port", "0", "--db",
                                     (folder_ / "db.sqlite").string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string errPath = (folder_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // posix_spawn returns its error number directly and does not search PATH, so the binary has to
    // be given as a usable path.
    int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that exits before printing shows up as end of
    // file instead of a full 20 s wait.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    std::string line;
    try {
        line = readFirstLine(out[0]);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the child is killed and
        // reaped here.
        close(out[0]);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw;
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected first line: " + line);
    port_ = std::stoi(line.substr(prefix.size()));
}

DevServerProcess::~DevServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting reaps the child and makes sure it is gone before its folder is removed. Death by
        // a signal fails the check just as a non-zero exit code does.
        waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server did not stop cleanly";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string DevServerProcess::errorOutput() const {
    std::ifstream in(folder_ / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Reply DevServerProcess::toReply(const httplib::Result& result) {
    Reply reply;
    // Starting out as discarded keeps "no answer" apart from a JSON null. Parsing below runs
    // without exceptions, so a body that is not JSON ends up discarded too.
    reply.json = Json(Json::value_t::discarded);
    reply.error = result.error();
    if (!result) return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    reply.json = Json::parse(reply.body, nullptr, false);
    return reply;
}

Reply DevServerProcess::post(const std::string& path, const Fields& fields, const std::string& token) const {
    auto client = clientFor(port_);
    httplib::Headers headers = {{"Accept", "application/json"}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return toReply(
        client.Post(path.c_str(), headers, encodeForm(fields), "application/x-www-form-urlencoded"));
}

Reply DevServerProcess::get(const std::string& path) const {
    auto client = clientFor(port_);
    return toReply(client.Get(path.c_str()));
}

Reply DevServerProcess::admin(const std::string& method, const std::string& path, const Json& body) const {
    auto client = clientFor(port_);
    // A GET ignores the body; any other method name is sent as a POST.
    if (method == "GET") return toReply(client.Get(path.c_str()));
    return toReply(client.Post(path.c_str(), body.dump(), "application/json"));
}

std::int64_t DevServerProcess::seedAccount(const Json& spec) const {
    Reply reply = admin("POST", "/admin/accounts", spec);
    if (reply.status != 200) throw std::runtime_error("seeding failed: " + reply.body);
    return reply.json["customer_id"].get<std::int64_t>();
}

std::string DevServerProcess::login(const std::string& emailOrName, const std::string& password,
                                    const std::string& device) const {
    Reply reply =
        post("/game/api/login", {{"email", emailOrName}, {"password", password}, {"device_id", device}});
    if (reply.status != 200) throw std::runtime_error("login refused: " + reply.body);
    return reply.json["access_token"].get<std::string>();
}

Fields signupForm(const std::string& userName, const std::string& email) {
    return {{"first_name", "Ada"},         {"last_name", "Obi"},
            {"user_name", userName},       {"phone_number", "08012345678"},
            {"address", "12 Marina Road"}, {"state", "Lagos"},
            {"password", "s3cret-pass"},   {"password_confirmation", "s3cret-pass"},
            {"dob", "2001-4-9"},           {"email", email}};
}

}  // namespace devserver_test
