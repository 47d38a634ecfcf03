#pragma once

namespace engine {
class Scene;
}

/// Builds scene 2, the tutorial: the field of a real game with its own footballer and ball, the ground
/// obstacles (asleep until the tutorial game starts), the book of pages and the game's interface.
void buildTutorialScene(engine::Scene& scene);
