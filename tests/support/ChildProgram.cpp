/*
 * Starts another program directly with posix_spawn, feeds it optional input and gathers its output
 * and exit code. posix_spawn does not search PATH, so a bare name has to go through onPath first.
 * environmentWith builds the envp array both for run and for the spawn in DrivenGame. run keeps a
 * strict order: spawn, close the child's pipe ends, write the input, read to end of file, then
 * wait.
 */
#include "support/ChildProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace child_program {

std::optional<std::string> onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // "<=" also tries an empty last entry: for "a:" the second pass has start 2 and end 2, leaving
    // the bare program name, which is looked up in the current directory.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<char*> environmentWith(std::vector<std::string>& added) {
    std::vector<char*> entries;
    for (std::string& entry : added) entries.push_back(entry.data());
    for (char** inherited = environ; *inherited; ++inherited) entries.push_back(*inherited);
    entries.push_back(nullptr);
    return entries;
}

Finished run(std::vector<std::string> words, std::vector<std::string> environment, const std::string& input) {
    Finished finished;
    int output[2], toChild[2] = {-1, -1};
    if (pipe(output) != 0 || (!input.empty() && pipe(toChild) != 0)) return finished;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) {
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp = environmentWith(environment);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, the read loop below would never see end of file.
    close(output[1]);
    if (!input.empty()) {
        // The programs given input read all of it before they write, so this cannot block for ever.
        close(toChild[0]);
        for (std::size_t done = 0; !failed && done < input.size();) {
            const ssize_t n = write(toChild[1], input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Closing the last write end is what tells the child its input is complete.
        close(toChild[1]);
    }
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        finished.output.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    // A failed spawn or a death by signal leaves exitCode at -1.
    if (!failed && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        finished.exitCode = WEXITSTATUS(status);
    return finished;
}

}  // namespace child_program
