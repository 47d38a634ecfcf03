#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

/// keepup-devserver --port N --db FILE [--config FILE] [--host ADDRESS] [--play FOLDER]
///                  [--replay-verifier FILE] [--driven-clients]
struct CommandLine {
    int port = -1;
    std::filesystem::path database;
    std::filesystem::path config;
    /// The address to listen on; another than loopback lets other devices (a phone) reach the server.
    std::string host = "127.0.0.1";
    /// The browser version's files, served at /play/ on the same origin as the APIs; empty: not served.
    std::filesystem::path play;
    /// The program that plays a game's record again; keepup-replay next to the server when not given.
    std::filesystem::path replayVerifier;
    /// The clients are the game under its automation driver (tests): a record may carry the driver's
    /// placements of the ball and the footballer and run faster than real time, as a played game never does.
    bool drivenClients = false;

    /// Throws std::invalid_argument with the reason.
    static CommandLine parse(int argc, char** argv, const std::filesystem::path& defaultConfig);
    /// share/keepup/devserver.toml beside the running program's bin/ when installed, else the source tree's.
    static std::filesystem::path defaultConfigFile();
    static constexpr const char* kUsage =
        "usage: keepup-devserver --port N --db FILE [--config FILE] [--host ADDRESS] [--play FOLDER] "
        "[--replay-verifier FILE] [--driven-clients]";
};

}  // namespace devserver
