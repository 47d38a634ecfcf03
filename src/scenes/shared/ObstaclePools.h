#pragma once

namespace engine {
class ArtManifest;
class GameObject;
class Scene;
}  // namespace engine
class SceneTunables;

/// The sky-obstacle manager with its hidden pool, one member per picture of the art.
void buildSkyObstacles(engine::Scene& scene, const engine::ArtManifest& art, const SceneTunables& tunables);
/// The ground-obstacle manager's object with its hidden pool, one member per picture of the art.
engine::GameObject& buildGroundObstacles(engine::Scene& scene, const engine::ArtManifest& art,
                                         const SceneTunables& tunables);
