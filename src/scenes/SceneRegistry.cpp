#include "scenes/SceneRegistry.h"

#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "gameplay/SceneIndex.h"
#include "scenes/game/GameScene.h"
#include "scenes/home/HomeScene.h"
#include "scenes/tutorial/TutorialScene.h"
#include "server/ContinueAPI.h"

void registerScenes(engine::Engine& engine, const GameSettings& settings) {
    engine.scenes().registerScene(kHomeScene,
                                  [settings](engine::Scene& scene) { buildHomeScene(scene, settings); });
    engine.scenes().registerScene(kGameScene, buildGameScene);
    engine.scenes().registerScene(kTutorialScene, buildTutorialScene);
}

void openFirstScene(engine::Engine& engine, int scene) {
    if (!engine.scenes().hasScene(scene))
        throw std::invalid_argument("there is no scene " + std::to_string(scene));
    engine.scenes().loadScene(kHomeScene);
    engine.scenes().applyPendingLoad();
    if (scene == kHomeScene) return;
    // The home scene starts its background work in its first frame, and a game start stops it again, so
    // that no request runs during a game.
    engine.frame(0.0f);
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    engine.scenes().loadScene(scene);
    engine.scenes().applyPendingLoad();
}
