/*
 * Picks the state, or the game-over handler, by the index of the active scene, so the same
 * gameplay components work in the game scene and in the tutorial.
 */
#include "gameplay/PlayState.h"

#include "engine/SceneManager.h"
#include "gameplay/SceneIndex.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/UIManager.h"

namespace PlayState {

GameManager::GameStates current(engine::Engine& engine) {
    switch (engine.scenes().activeIndex()) {
        case kGameScene:
            return GameManager::CurrentGameState;
        case kTutorialScene:
            // The cast holds only while both enums give each state the same number.
            return static_cast<GameManager::GameStates>(TutorialManager::CurrentGameState);
        default:
            return GameManager::GameStates::PAUSE;  // no game here: its components stand idle
    }
}

void endGame(engine::Engine& engine) {
    const int scene = engine.scenes().activeIndex();
    if (scene == kGameScene && UIManager::Instance) UIManager::Instance->OnGameOver();
    if (scene == kTutorialScene && TutorialManager::Instance) TutorialManager::Instance->OnGameOver();
}

}  // namespace PlayState
