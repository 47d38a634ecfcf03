#pragma once

#include <cstddef>

namespace engine {
class ArtManifest;
class GameObject;
class Scene;
}  // namespace engine
class SceneTunables;
class UIManager;

/// Footballer `index` (art set "footballer<index+1>") standing on the platform whose top is `platformTop`,
/// with its animator, body and `PlayerController` wired to the interface's joystick.
engine::GameObject& buildFootballer(engine::Scene& scene, std::size_t index, const engine::ArtManifest& art,
                                    const SceneTunables& tunables, float platformTop, UIManager& ui);
