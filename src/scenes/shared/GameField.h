#pragma once

#include <string>

#include "scenes/shared/FieldBorders.h"

namespace engine {
class Camera;
class Scene;
class SpriteRenderer;
}  // namespace engine
class FieldFollower;
class SceneTunables;

/// The playing field of a scene with a game in it: camera, full-screen background and borders.
struct GameField {
    engine::Camera& camera;
    engine::SpriteRenderer& background;
    float platformTop;  ///< the world y the footballer stands on
    FieldFollower& follower;
};

/// The field with `backgroundSprite`, under the physics every game is played with.
GameField buildGameField(engine::Scene& scene, const SceneTunables& tunables,
                         const std::string& backgroundSprite);
