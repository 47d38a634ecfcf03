#include "engine/AssetPaths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path installRoot() {
    if (const char* root = std::getenv("KEEPUP_ROOT"); root && *root) return root;
    return KEEPUP_SOURCE_ROOT;
}

std::filesystem::path assetPath(std::string_view relative) { return installRoot() / "assets" / relative; }

}  // namespace engine
