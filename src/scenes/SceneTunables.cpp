/*
 * Loads a scene's TOML file into a table and reads typed values from it, with a fallback for
 * absent keys.
 */
#include "scenes/SceneTunables.h"

#include <string>

#include "engine/AssetPaths.h"

SceneTunables SceneTunables::load(std::string_view sceneName) {
    SceneTunables tunables;
    tunables.table_ =
        engine::ConfigTable::load(engine::assetPath("scenes/" + std::string(sceneName) + ".toml"));
    return tunables;
}

engine::Vec2 SceneTunables::vec2(std::string_view key, engine::Vec2 fallback) const {
    const std::vector<float> values = table_.getFloats(key);
    // An empty result yields the fallback; one or three numbers throw, naming the key.
    if (values.empty()) return fallback;
    if (values.size() != 2)
        throw engine::ConfigTable::ConfigError(std::string(key) + " must hold two numbers");
    return {values[0], values[1]};
}
