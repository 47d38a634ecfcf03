#pragma once

namespace engine {
class Scene;
}
class UIManager;

/// The game's canvas: controls, clock, ability badge, start counter, game-over panel and score, wired to
/// `ui`.
void buildInterface(engine::Scene& scene, UIManager& ui);
