/*
 * Copies the game manager's field measures, or gives zeros without one.
 */
#include "gameplay/FieldOfScene.h"

#include "gameplay/GameManager.h"

FieldOfScene FieldOfScene::of(engine::Engine& /*engine*/) {
    if (GameManager::Instance) return {GameManager::Instance->Width, GameManager::Instance->Height};
    return {};
}
