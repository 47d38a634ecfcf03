#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace devserver {

/// Serves the browser version of the game from a folder at /play/, on the same origin as the game's
/// and the web site's APIs, so the page needs no cross-origin permissions.
class PlayFiles {
  public:
    /// Throws std::invalid_argument when `folder` is not a folder.
    static void install(httplib::Server& server, const std::filesystem::path& folder);
};

}  // namespace devserver
