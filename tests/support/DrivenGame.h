#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// The real keepup binary in automation mode: JSON commands to its standard input, one JSON answer per
/// line back. Ends the process when it goes away.
class DrivenGame {
  public:
    /// `args` go after --drive (e.g. --data-dir, --seed, --set).
    explicit DrivenGame(const std::vector<std::string>& args);
    /// Another copy of the program (an installed one), with "NAME=value" entries added to the environment.
    DrivenGame(const std::filesystem::path& binary, const std::vector<std::string>& args,
               const std::vector<std::string>& environment);
    ~DrivenGame();
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    /// Sends one command and returns its answer; fails the test (and throws) when the process has gone.
    nlohmann::json send(const nlohmann::json& command);
    /// The same, failing the test when the answer is not ok.
    nlohmann::json ok(const nlohmann::json& command);
    pid_t pid() const { return pid_; }
    /// Closes the input and waits for the exit code.
    int finish();

  private:
    pid_t pid_ = -1;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
};
