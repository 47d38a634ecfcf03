#pragma once

namespace engine {
class Engine;
}

/// Registers the game's scenes by build index: 0 home, 1 game.
void registerScenes(engine::Engine& engine);
