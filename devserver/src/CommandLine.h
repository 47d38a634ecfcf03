#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

/// keepup-devserver --port N --db FILE [--config FILE] [--host ADDRESS] [--play FOLDER]
struct CommandLine {
    int port = -1;
    std::filesystem::path database;
    std::filesystem::path config;
    /// The address to listen on; another than loopback lets other devices (a phone) reach the server.
    std::string host = "127.0.0.1";
    /// The browser version's files, served at /play/ on the same origin as the APIs; empty: not served.
    std::filesystem::path play;

    /// Throws std::invalid_argument with the reason.
    static CommandLine parse(int argc, char** argv, const std::filesystem::path& defaultConfig);
    /// share/keepup/devserver.toml beside the running program's bin/ when installed, else the source tree's.
    static std::filesystem::path defaultConfigFile();
    static constexpr const char* kUsage =
        "usage: keepup-devserver --port N --db FILE [--config FILE] [--host ADDRESS] [--play FOLDER]";
};

}  // namespace devserver
