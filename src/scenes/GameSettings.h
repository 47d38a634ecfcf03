#pragma once

#include <string>

namespace engine {
class ConfigTable;
}

/// The settings the scenes hand to the game's components: the addresses of the game server and the web
/// site, the sound default, the support line and the device's identifier.
struct GameSettings {
    std::string gameApi;       ///< the game server's base address; endpoint names are appended to it
    std::string webApi;        ///< the web site's API base address (ads, tracking, verification)
    std::string webRoot;       ///< the web site's root page, fetched only to probe reachability
    int soundDefault = 1;      ///< sound on (1) or off (0) while the player has not chosen
    std::string supportPhone;  ///< the support line the ad panel calls
    /// The device's identifier as the servers see it; not a setting, filled in by the app.
    std::string deviceId;

    /// From the keys server.game_api, server.web_api, server.web_root, sound.default and ads.support_phone.
    static GameSettings fromTable(const engine::ConfigTable& table);
};
