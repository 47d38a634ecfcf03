#pragma once

#include "scenes/GameSettings.h"

namespace engine {
class Engine;
}

/// Registers the game's scenes by build index: 0 home, 1 game. The builders keep their own copy of
/// `settings`.
void registerScenes(engine::Engine& engine, const GameSettings& settings = {});
