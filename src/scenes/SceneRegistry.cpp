#include "scenes/SceneRegistry.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/HomeScene.h"

void registerScenes(engine::Engine& engine) {
    engine.scenes().registerScene(0, buildHomeScene);
    engine.scenes().registerScene(1, buildGameScene);
}
