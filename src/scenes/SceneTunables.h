#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ConfigTable.h"
#include "engine/Vec2.h"

/// The tunable values of one scene, read from assets/scenes/<name>.toml when the scene is built.
class SceneTunables {
  public:
    /// Throws engine::ConfigTable::ConfigError naming the file when it is missing or malformed.
    static SceneTunables load(std::string_view sceneName);

    float number(std::string_view key, float fallback) const { return table_.getFloat(key, fallback); }
    int whole(std::string_view key, int fallback) const { return table_.getInt(key, fallback); }
    bool flag(std::string_view key, bool fallback) const { return table_.getBool(key, fallback); }
    std::optional<std::string> text(std::string_view key) const { return table_.text(key); }
    /// A two-number array "key = [x, y]".
    engine::Vec2 vec2(std::string_view key, engine::Vec2 fallback) const;

  private:
    engine::ConfigTable table_;
};
