#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

/// keepup-devserver --port N --db FILE [--config FILE] [--replay-verifier FILE] [--accept-placements]
struct CommandLine {
    int port = -1;
    std::filesystem::path database;
    std::filesystem::path config;
    /// The program that plays a game's record again; keepup-replay next to the server when not given.
    std::filesystem::path replayVerifier;
    /// Records may carry the automation driver's placements of the ball and the footballer (tests that
    /// steer a game from outside); a played game never does.
    bool acceptPlacements = false;

    /// Throws std::invalid_argument with the reason.
    static CommandLine parse(int argc, char** argv, const std::filesystem::path& defaultConfig);
    static constexpr const char* kUsage =
        "usage: keepup-devserver --port N --db FILE [--config FILE] [--replay-verifier FILE] "
        "[--accept-placements]";
};

}  // namespace devserver
