#pragma once

#include <string>

namespace engine {
class ConfigTable;
}

/// The settings the scenes hand to the game's components: the addresses of the game server and the web
/// site.
struct GameSettings {
    std::string gameApi;  ///< the game server's base address; endpoint names are appended to it
    std::string webApi;   ///< the web site's API base address (ads, tracking, verification)
    std::string webRoot;  ///< the web site's root page, fetched only to probe reachability

    /// From the keys server.game_api, server.web_api and server.web_root.
    static GameSettings fromTable(const engine::ConfigTable& table);
};
