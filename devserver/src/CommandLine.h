#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

/// keepup-devserver --port N --db FILE [--config FILE]
struct CommandLine {
    int port = -1;
    std::filesystem::path database;
    std::filesystem::path config;

    /// Throws std::invalid_argument with the reason.
    static CommandLine parse(int argc, char** argv, const std::filesystem::path& defaultConfig);
    /// share/keepup/devserver.toml beside the running program's bin/ when installed, else the source tree's.
    static std::filesystem::path defaultConfigFile();
    static constexpr const char* kUsage = "usage: keepup-devserver --port N --db FILE [--config FILE]";
};

}  // namespace devserver
