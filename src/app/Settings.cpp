/*
 * Builds the settings in layers, each overriding the one before: the shipped file, the player's
 * own file if there is one, then the command line's assignments. The merged table is checked
 * before the data folder is chosen from it, so a bad value throws before anything uses the folder.
 */
#include "app/Settings.h"

#include <cstdlib>
#include <system_error>

#include "engine/AssetPaths.h"
#include "engine/render/Renderer.h"

namespace {

std::filesystem::path defaultDataDir() {
    // An empty variable counts as unset; taken as it is, it would give a path relative to the
    // current directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "keepup";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/keepup";
    return std::filesystem::current_path() / "keepup-data";
}

// The player's own overrides of the shipped defaults; only the keys it holds change.
std::filesystem::path userSettingsFile() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "keepup/keepup.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config/keepup/keepup.toml";
    // An empty path tells the caller that there is no place to look.
    return {};
}

engine::ConfigTable defaultsWithUserOverrides() {
    engine::ConfigTable table = engine::ConfigTable::load(engine::installRoot() / "config/keepup.toml");
    const std::filesystem::path user = userSettingsFile();
    std::error_code error;
    // With the error code, a file that cannot be examined counts as absent instead of throwing.
    if (!user.empty() && std::filesystem::exists(user, error)) table.merge(engine::ConfigTable::load(user));
    return table;
}

}  // namespace

Settings Settings::load(const CommandLine& line) {
    Settings settings;
    // A file named on the command line stands alone: the player's overrides are not merged into
    // it.
    settings.table =
        line.configFile ? engine::ConfigTable::load(*line.configFile) : defaultsWithUserOverrides();
    for (const std::string& assignment : line.overrides) settings.table.applyOverride(assignment);

    // Read every typed setting once here, so that a bad value stops the start with its name.
    const int width = settings.table.getInt("window.width", 1280);
    const int height = settings.table.getInt("window.height", 720);
    // Both limits are allowed: 64 and 16384 pass, 63 and 16385 throw.
    if (width < 64 || height < 64 || width > 16384 || height > 16384) {
        throw engine::ConfigTable::ConfigError("window.width and window.height must be between 64 and 16384");
    }
    settings.table.getBool("window.fullscreen", false);
    if (!engine::rendererChoiceNamed(settings.table.getString("window.renderer", "auto")))
        throw engine::ConfigTable::ConfigError("window.renderer must be auto, accelerated or software");
    settings.table.getInt("sound.default", 1);

    // The command line's folder beats data.dir, and an empty data.dir counts as not set.
    if (line.dataDir)
        settings.dataDir = *line.dataDir;
    else if (const std::string configured = settings.table.getString("data.dir", ""); !configured.empty())
        settings.dataDir = configured;
    else
        settings.dataDir = defaultDataDir();
    return settings;
}
