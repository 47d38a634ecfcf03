#pragma once

#include <cstddef>
#include <string>

namespace engine {
class ArtManifest;
class GameObject;
class Scene;
}  // namespace engine
class SceneTunables;
class GameRound;

/// Footballer `index` (art set "footballer<index+1>") named `name`, standing on the platform whose top is
/// `platformTop`, with its animator, body and `PlayerController` wired to the joystick of `round`.
engine::GameObject& buildFootballer(engine::Scene& scene, const std::string& name, std::size_t index,
                                    const engine::ArtManifest& art, const SceneTunables& tunables,
                                    float platformTop, GameRound& round);
