/*
 * Turns one game record into a verdict by running an external program on it. The record goes to
 * the child's standard input, and its standard output is collected until it ends or time runs out,
 * then parsed as JSON. Failure has two forms: an empty optional with a reason means no usable
 * answer came, while a verdict with `readable` false means the program answered and rejected the
 * record. Each call has its own pipes and child, so calls share no changing state here.
 */
#include "ReplayVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

extern char** environ;

namespace devserver {
namespace {

// A ten-minute game replays in well under a second; this only stops a program that hangs.
constexpr auto kLongestReplay = std::chrono::seconds(60);

// Owns one file descriptor. Closing resets it to -1, so `play` can close a pipe end early and the
// destructor then does nothing.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// A write may take just part of the text, so `done` marks where the next one starts: if a signal
// cuts a 100,000-byte write after 65,536, the next call offers the other 34,464.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

std::filesystem::path ReplayVerifier::besideServer() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "keepup-replay";
}

std::optional<ReplayVerdict> ReplayVerifier::play(const std::string& record, std::string& problem) const {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting the server's pipe ends; holding the write end
    // of its own input, it would never see that input end. The dup2 copies on 0 and 1 don't carry
    // the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0) return problem = "no pipe", std::nullopt;
    Descriptor childInput(toChild[0]), input(toChild[1]);
    if (::pipe2(fromChild, O_CLOEXEC) != 0) return problem = "no pipe", std::nullopt;
    Descriptor output(fromChild[0]), childOutput(fromChild[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childInput.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, childOutput.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string program = program_.string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    childInput.close();
    // The server's copy of the write end must go, or the read below would never report the end of
    // the output.
    childOutput.close();
    if (spawned != 0) return problem = program + " cannot be started", std::nullopt;

    // The program reads its whole input before it answers, so writing first cannot deadlock.
    writeAll(input.get(), record);
    input.close();
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + kLongestReplay;
    bool timedOut = false;
    while (true) {
        // Recomputed each round, so interrupted polls and small chunks cannot extend the total.
        // Less than a millisecond left counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{output.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(output.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || answer.size() > 65536) break;
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    // Killing comes before waiting, since a hung child would block `waitpid` forever.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return problem = "the replay took too long", std::nullopt;

    const nlohmann::json verdict = nlohmann::json::parse(answer, nullptr, false);
    // Parsing without exceptions gives a non-object for empty or broken output. `contains` must
    // precede the lookup, because indexing a const object by a missing key is undefined.
    if (!verdict.is_object() || !verdict.contains("ok") || !verdict["ok"].is_boolean())
        return problem = "the replay failed", std::nullopt;
    ReplayVerdict result;
    if (!verdict["ok"].get<bool>()) return result;  // the record cannot be read
    try {
        result.readable = true;
        result.ended = verdict.at("ended").get<bool>();
        result.hours = verdict.at("hours").get<std::int64_t>();
        result.minutes = verdict.at("minutes").get<std::int64_t>();
        result.seconds = verdict.at("seconds").get<std::int64_t>();
        result.milliseconds = verdict.at("milliseconds").get<std::int64_t>();
        result.gameTime = verdict.at("game_time").get<double>();
        result.realSeconds = verdict.at("real_seconds").get<double>();
        result.placements = verdict.at("placements").get<std::int64_t>();
        result.item1 = verdict.at("item1").get<std::int64_t>();
        result.item2 = verdict.at("item2").get<std::int64_t>();
        result.busiestSecondFrames = verdict.at("busiest_second_frames").get<std::int64_t>();
    } catch (const nlohmann::json::exception&) {
        return problem = "the replay answered in another form", std::nullopt;
    }
    return result;
}

}  // namespace devserver
