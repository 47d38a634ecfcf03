#include "support/ReplayProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

extern char** environ;

std::vector<nlohmann::json> runReplayProgram(const std::string& record, bool trace) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::string program = KEEPUP_REPLAY_BINARY, option = "--trace";
    char* argv[] = {program.data(), trace ? option.data() : nullptr, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    // The program reads all of its input before it writes anything.
    FILE* toProgram = fdopen(input[1], "w");
    std::fwrite(record.data(), 1, record.size(), toProgram);
    std::fclose(toProgram);
    FILE* fromProgram = fdopen(output[0], "r");
    std::vector<nlohmann::json> lines;
    std::string line;
    for (int c = std::fgetc(fromProgram); c != EOF; c = std::fgetc(fromProgram)) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        lines.push_back(nlohmann::json::parse(line));
        line.clear();
    }
    std::fclose(fromProgram);
    int status = 0;
    waitpid(pid, &status, 0);
    return lines;
}
