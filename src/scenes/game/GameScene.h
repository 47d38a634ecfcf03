#pragma once

namespace engine {
class Scene;
}

/// Builds scene 1, the game: camera, background, borders, footballers, balls, obstacle pools, the game's
/// managers and its interface.
void buildGameScene(engine::Scene& scene);
