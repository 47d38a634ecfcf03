#include "scenes/SceneRegistry.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/HomeScene.h"

void registerScenes(engine::Engine& engine, const GameSettings& settings) {
    engine.scenes().registerScene(0, [settings](engine::Scene& scene) { buildHomeScene(scene, settings); });
    engine.scenes().registerScene(1, buildGameScene);
}
