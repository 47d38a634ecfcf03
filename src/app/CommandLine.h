#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asks for.
struct CommandLine {
    bool drive = false;
    bool window = false;  ///< with `drive`: a real window on the desktop, fed by its own input
    bool help = false;
    std::optional<std::string> configFile;
    std::vector<std::string> overrides;  ///< "section.key=value"
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<int> startScene;

    /// Throws std::invalid_argument with a message for the user.
    static CommandLine parse(int argc, char** argv);
    static const char* usage();
};
