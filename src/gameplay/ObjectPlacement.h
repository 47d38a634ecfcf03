#pragma once

#include <optional>

#include "engine/Vec2.h"

namespace engine {
class GameObject;
}

/// Puts an object at `position` (through its body when it has one) and gives its body `velocity`; each
/// only when given. How the automation driver moves things, and how a replay moves them again.
void placeGameObject(engine::GameObject& object, std::optional<engine::Vec2> position,
                     std::optional<engine::Vec2> velocity);
