#include "gameplay/PlayState.h"

#include "gameplay/UIManager.h"

namespace PlayState {

GameManager::GameStates current(engine::Engine& engine) {
    // The tutorial scene has no game of its own yet; its components stand idle there.
    if (engine.scenes().activeIndex() == kGameScene) return GameManager::CurrentGameState;
    return GameManager::GameStates::PAUSE;
}

void endGame(engine::Engine& engine) {
    if (engine.scenes().activeIndex() == kGameScene && UIManager::Instance) UIManager::Instance->OnGameOver();
}

}  // namespace PlayState
