#pragma once

#include <optional>
#include <string>
#include <vector>

/// Other programs the tests start (never through a shell).
namespace child_program {

/// The full path of `program` found on $PATH.
std::optional<std::string> onPath(const std::string& program);

/// This process's environment with the "NAME=value" entries of `added` in front, so that they win. The
/// pointers refer into `added` and environ; keep both alive while they are used.
std::vector<char*> environmentWith(std::vector<std::string>& added);

struct Finished {
    /// The exit code; -1 when the program could not start or was killed by a signal.
    int exitCode = -1;
    /// Standard output and standard error together.
    std::string output;
};

/// Runs `words` (words[0] a path) to its end; `input`, when given, is its standard input.
Finished run(std::vector<std::string> words, std::vector<std::string> environment = {},
             const std::string& input = {});

}  // namespace child_program
