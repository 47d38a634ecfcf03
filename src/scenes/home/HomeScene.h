#pragma once

struct GameSettings;

namespace engine {
class Scene;
}

/// Builds scene 0, home: the long-lived managers of the app (kept across every later load; a copy made
/// by a later load removes itself).
void buildHomeScene(engine::Scene& scene, const GameSettings& settings);
