#pragma once

#include "engine/Engine.h"
#include "gameplay/GameManager.h"

/// The game state of the scene that is loaded: the game scene's or the tutorial's (both use the same
/// four values).
namespace PlayState {

GameManager::GameStates current(engine::Engine& engine);
inline bool playing(engine::Engine& engine) { return current(engine) == GameManager::GameStates::PLAY; }
/// Ends the game of the loaded scene (the game's or the tutorial's).
void endGame(engine::Engine& engine);

}  // namespace PlayState
