/*
 * Assembles the tutorial scene from the shared builders. Two sets of tunables are in play: "game"
 * supplies the rules, "tutorial" the background, footballer, ball and start counter. The manager
 * is created before the interface because the builders store their pointers in it, and those
 * pointers must be set before the `setActive` calls use them.
 */
#include "scenes/tutorial/TutorialScene.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/TutorialManager.h"
#include "scenes/SceneTunables.h"
#include "scenes/shared/BallPrefab.h"
#include "scenes/shared/FootballerPrefab.h"
#include "scenes/shared/GameField.h"
#include "scenes/shared/GameHud.h"
#include "scenes/shared/ObstaclePools.h"
#include "scenes/tutorial/TutorialBook.h"
#include "scenes/tutorial/TutorialGameOver.h"

namespace {

/// The 0-based place of `name` in the art's `list`, or the first when it is not there.
std::size_t placeIn(const engine::ArtManifest& art, const char* list, const std::string& name) {
    // The first match wins. In a list a, b, c the name "c" gives 2, while an unknown name gives 0,
    // just like "a"; an empty list also gives 0, although it has no such place.
    const std::vector<std::string> names = art.order(list);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    return 0;
}

}  // namespace

void buildTutorialScene(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    // A tutorial game is played by the same rules as a real one.
    const SceneTunables game = SceneTunables::load("game");
    const SceneTunables tutorial = SceneTunables::load("tutorial");
    const engine::ArtManifest& art = engine.renderer().textures().manifest();
    const GameField field =
        buildGameField(scene, game, tutorial.text("tutorial.background").value_or("background/4"));

    auto& manager = scene.create("TutorialManager").addComponent<TutorialManager>();
    manager.camera = &field.camera;
    manager.CurrentBackground = &field.background;
    // The fallbacks are nested: the tutorial's own counter first, then the real game's, then 3.
    manager.StartCounterValue = tutorial.whole("tutorial.start_counter", game.whole("game.start_counter", 3));

    engine::GameObject& canvas = engine::UiFactory::canvas(scene, "Canvas").object;
    buildControls(canvas, manager);
    buildClock(canvas, manager);
    buildStartCounter(canvas, manager);
    buildTutorialGameOver(canvas, manager);
    buildTutorialBook(canvas, manager);
    // The controls and start counter begin hidden, while the clock is left as it was built.
    manager.ControllerUI->setActive(false);
    manager.GameStartCounterUI->setActive(false);

    const std::string footballer = tutorial.text("tutorial.footballer").value_or("footballer1");
    buildFootballer(scene, "Player", placeIn(art, "footballers", footballer), art, game, field.platformTop,
                    manager);
    const std::string ballSprite = tutorial.text("tutorial.ball").value_or("ball/classic");
    buildBall(scene, "Ball", placeIn(art, "balls", ballSprite), ballSprite, game,
              game.vec2("ball.start_position", {0.0f, 2.0f}));

    manager.GroundObstacleManager = &buildGroundObstacles(scene, art, game);
    // This puts only the manager to sleep. The pool members are separate scene objects and were
    // already hidden one by one.
    manager.GroundObstacleManager->setActive(false);
}
