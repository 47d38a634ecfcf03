#pragma once

#include "scenes/GameSettings.h"

namespace engine {
class Engine;
}

/// Registers the game's scenes by build index: 0 home, 1 game, 2 tutorial. The builders keep their own copy
/// of `settings`.
void registerScenes(engine::Engine& engine, const GameSettings& settings = {});

/// Builds the home scene as the app's start does and, when `scene` is another one (a test's shortcut),
/// goes straight on into it with the background work stopped, as a game start stops it. Throws
/// std::invalid_argument for an unknown scene.
void openFirstScene(engine::Engine& engine, int scene);
