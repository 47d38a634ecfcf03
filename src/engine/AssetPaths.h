#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// The folder holding config/ and assets/: $KEEPUP_ROOT when set; else share/keepup beside the running
/// program's bin/ (an installed or unpacked copy); else the source tree it was built from.
std::filesystem::path installRoot();
/// A file under assets/.
std::filesystem::path assetPath(std::string_view relative);

}  // namespace engine
