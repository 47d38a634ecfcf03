/*
 * Copies the scenes' settings out of a config table, with empty addresses for missing keys and
 * deviceId left empty.
 */
#include "scenes/GameSettings.h"

#include "engine/ConfigTable.h"

GameSettings GameSettings::fromTable(const engine::ConfigTable& table) {
    // Any nonzero sound.default becomes 1, so 2 and -1 both mean on.
    return {table.getString("server.game_api", ""),   table.getString("server.web_api", ""),
            table.getString("server.web_root", ""),   table.getInt("sound.default", 1) == 0 ? 0 : 1,
            table.getString("ads.support_phone", ""), {}};
}
