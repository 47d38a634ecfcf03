#pragma once

#include <cstddef>
#include <string>

#include "engine/Vec2.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class SceneTunables;

/// Ball `index` named `name` at `start`, its values from "balls.<index+1>." falling back to "ball.", with
/// its ability.
engine::GameObject& buildBall(engine::Scene& scene, const std::string& name, std::size_t index,
                              const std::string& sprite, const SceneTunables& tunables, engine::Vec2 start);
