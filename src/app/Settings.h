#pragma once

#include <filesystem>

#include "app/CommandLine.h"
#include "engine/ConfigTable.h"

/// The program's settings: the default file (or --config), then every --set, checked before use.
struct Settings {
    engine::ConfigTable table;
    std::filesystem::path dataDir;

    /// Throws engine::ConfigTable::ConfigError with a message for the user.
    static Settings load(const CommandLine& line);
};
