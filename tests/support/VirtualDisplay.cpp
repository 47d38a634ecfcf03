#include "support/VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

std::optional<std::string> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

/// Starts `words` (no shell) with standard output to `outFd` when it is not -1.
pid_t spawn(std::vector<std::string> words, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

}  // namespace

std::optional<std::string> VirtualDisplay::unavailable() {
    for (const char* program : {"Xvfb", "xdotool"})
        if (!onPath(program)) return std::string(program) + " is not installed";
    return std::nullopt;
}

VirtualDisplay::VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    // Xvfb picks a free display itself and writes its number to the descriptor it is given.
    server_ = spawn({*onPath("Xvfb"), "-displayfd", std::to_string(ready[1]), "-screen", "0", "1600x1000x24",
                     "-nolisten", "tcp"},
                    -1);
    close(ready[1]);
    if (server_ < 0) {
        close(ready[0]);
        throw std::runtime_error("cannot start Xvfb");
    }
    pollfd wait{ready[0], POLLIN, 0};
    std::string number;
    // Generous: a loaded machine can take long to start an X server.
    while (poll(&wait, 1, 30000) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(ready[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not say which display it serves");
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::optional<std::string> VirtualDisplay::xdotool(const std::vector<std::string>& args) const {
    int output[2];
    if (pipe(output) != 0) return std::nullopt;
    std::vector<std::string> words{*onPath("xdotool")};
    words.insert(words.end(), args.begin(), args.end());
    const std::string previous = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", name_.c_str(), 1);
    const pid_t pid = spawn(words, output[1]);
    if (previous.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", previous.c_str(), 1);
    close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}
