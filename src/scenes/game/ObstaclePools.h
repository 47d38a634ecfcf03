#pragma once

namespace engine {
class ArtManifest;
class Scene;
}  // namespace engine
class SceneTunables;

/// The sky and ground obstacle managers with their hidden pools, one member per picture of the art.
void buildObstacles(engine::Scene& scene, const engine::ArtManifest& art, const SceneTunables& tunables);
