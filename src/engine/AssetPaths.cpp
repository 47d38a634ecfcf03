#include "engine/AssetPaths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// An installed layout is recognised by its settings file, so a stray share/keepup folder is not taken.
std::filesystem::path installedBesideProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path root = program.parent_path().parent_path() / "share/keepup";
    return std::filesystem::is_regular_file(root / "config/keepup.toml", error) ? root
                                                                                : std::filesystem::path();
}

}  // namespace

std::filesystem::path installRoot() {
    if (const char* root = std::getenv("KEEPUP_ROOT"); root && *root) return root;
    static const std::filesystem::path installed = installedBesideProgram();
    if (!installed.empty()) return installed;
    return KEEPUP_SOURCE_ROOT;
}

std::filesystem::path assetPath(std::string_view relative) { return installRoot() / "assets" / relative; }

}  // namespace engine
