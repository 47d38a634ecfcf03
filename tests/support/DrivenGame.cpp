/*
 * Runs the game as a child process and talks to it over two pipes, one line of JSON each way. The
 * constructor spawns it and wraps the parent's pipe ends as streams; send writes one command and
 * blocks until its answer line arrives, so commands and answers stay in step. The process ends
 * either through finish, which closes the streams and waits, or by a kill in the destructor.
 */
#include "support/DrivenGame.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/ChildProgram.h"

DrivenGame::DrivenGame(const std::vector<std::string>& args) : DrivenGame(KEEPUP_BINARY, args, {}) {}

DrivenGame::DrivenGame(const std::filesystem::path& binary, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The child must not keep input[1]: holding a write end of its own standard input, it would
    // never see the end of file that finish() causes.
    for (int fd : {input[0], input[1], output[0], output[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> words{binary.string(), "--drive"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // environmentWith points into these strings and needs them mutable, so a local copy lives
    // until after the spawn.
    std::vector<std::string> added(environment);
    std::vector<char*> envp = child_program::environmentWith(added);
    const int spawned = posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
    toGame_ = fdopen(input[1], "w");
    fromGame_ = fdopen(output[0], "r");
}

DrivenGame::~DrivenGame() {
    if (pid_ > 0) {
        // Killing first keeps the wait in finish() from hanging on a game that is still running;
        // after an earlier finish() pid_ is -1 and this is skipped.
        kill(pid_, SIGKILL);
        finish();
    }
}

nlohmann::json DrivenGame::send(const nlohmann::json& command) {
    const std::string line = command.dump() + "\n";
    if (!toGame_ || std::fputs(line.c_str(), toGame_) < 0 || std::fflush(toGame_) != 0) {
        ADD_FAILURE() << "the game has gone";
        throw std::runtime_error("the game has gone");
    }
    std::string answer;
    for (int c = std::fgetc(fromGame_); c != EOF && c != '\n'; c = std::fgetc(fromGame_))
        answer.push_back(static_cast<char>(c));
    if (answer.empty()) {
        ADD_FAILURE() << "no answer to " << command.dump();
        throw std::runtime_error("no answer");
    }
    return nlohmann::json::parse(answer);
}

nlohmann::json DrivenGame::ok(const nlohmann::json& command) {
    nlohmann::json answer = send(command);
    // An answer without "ok" counts as a failure, but the test goes on and the caller still gets
    // the answer.
    EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
    return answer;
}

int DrivenGame::finish() {
    if (toGame_) std::fclose(toGame_);
    if (fromGame_) std::fclose(fromGame_);
    toGame_ = fromGame_ = nullptr;
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
