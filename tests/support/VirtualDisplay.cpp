/*
 * Runs an Xvfb process for the life of one object and sends xdotool commands to its display. The
 * constructor passes Xvfb the write end of a pipe, reads the display number from the other end and
 * keeps it as the name that xdotool later gets through DISPLAY. The destructor ends the server.
 * unavailable() should be asked first, as the other methods dereference what onPath finds.
 */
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

#include "support/ChildProgram.h"

extern char** environ;

namespace {

/// Starts `words` (no shell) and leaves it running.
pid_t spawn(std::vector<std::string> words) {
    // argv points into the strings of `words`, taken by value so that they are writable and
    // outlive the call; the list must end in a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, so anything but zero becomes
    // -1.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) ? -1 : pid;
}

}  // namespace

std::optional<std::string> VirtualDisplay::unavailable() {
    for (const char* program : {"Xvfb", "xdotool"})
        if (!child_program::onPath(program)) return std::string(program) + " is not installed";
    return std::nullopt;
}

VirtualDisplay::VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    // Xvfb picks a free display itself and writes its number to the descriptor it is given.
    server_ = spawn({*child_program::onPath("Xvfb"), "-displayfd", std::to_string(ready[1]), "-screen", "0",
                     "1600x1000x24", "-nolisten", "tcp"});
    // The child has its own copy of the write end. With this one closed, a server that dies gives
    // end of file instead of a wait for the full timeout.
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
        // The number arrives as text ended by a newline: \"9\\n\" gives \"9\" and the name \":9\".
        // End of file or a read error ends the loop too.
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
        // Waiting after the signal reaps the child, so no zombie stays behind.
        waitpid(server_, nullptr, 0);
    }
}

std::optional<std::string> VirtualDisplay::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> words{*child_program::onPath("xdotool")};
    words.insert(words.end(), args.begin(), args.end());
    child_program::Finished finished = child_program::run(words, {"DISPLAY=" + name_});
    if (finished.exitCode != 0) return std::nullopt;
    return std::move(finished.output);
}
