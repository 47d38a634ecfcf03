/*
 * Assembles the game scene from its tunables file and the renderer's art manifest. The field comes
 * first, then the interface, then the GameManager with its lists of footballers and balls, and
 * last the obstacle pools. The order carries dependencies: footballers need the field's platform
 * height and the finished interface, and the field's follower is linked to the ground obstacles
 * once they exist.
 */
#include "scenes/game/GameScene.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/Scene.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "gameplay/FieldFollower.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/ReplayRecorder.h"
#include "gameplay/UIManager.h"
#include "scenes/SceneTunables.h"
#include "scenes/game/GameInterface.h"
#include "scenes/shared/BallPrefab.h"
#include "scenes/shared/FootballerPrefab.h"
#include "scenes/shared/GameField.h"
#include "scenes/shared/ObstaclePools.h"

void buildGameScene(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    // Throws when the scene's file is missing or malformed, before any object has been created.
    const SceneTunables tunables = SceneTunables::load("game");
    const engine::ArtManifest& art = engine.renderer().textures().manifest();
    // First, so that it reseeds the random numbers before anything draws one and notes each frame
    // before anything reads the controls.
    scene.create("ReplayRecorder").addComponent<ReplayRecorder>();
    const GameField field = buildGameField(scene, tunables, "background/4");

    auto& ui = scene.create("UIManager").addComponent<UIManager>();
    ui.StartCounterValue = tunables.whole("game.start_counter", 3);
    // Has to run before the footballers are built, because each of them is wired to the joystick
    // held by ui.
    buildInterface(scene, ui);

    auto& manager = scene.create("GameManager").addComponent<GameManager>();
    manager.camera = &field.camera;
    manager.ScoreMultiplier = tunables.whole("game.score_multiplier", 1);
    manager.CurrentBackground = &field.background;
    manager.Backgrounds = art.order("backgrounds");

    const std::vector<std::string> footballers = art.order("footballers");
    // The manifest's order decides the indices: Players[i] is the footballer built with index i,
    // so reordering the art reorders the players.
    for (std::size_t i = 0; i < footballers.size(); ++i) {
        manager.Players.push_back(
            &buildFootballer(scene, listMember("Players", i), i, art, tunables, field.platformTop, ui));
    }
    const std::vector<std::string> balls = art.order("balls");
    // Read once, so all balls share one start position, (0, 2) unless the file gives another.
    const engine::Vec2 ballStart = tunables.vec2("ball.start_position", {0.0f, 2.0f});
    for (std::size_t i = 0; i < balls.size(); ++i) {
        manager.Balls.push_back(&buildBall(scene, listMember("Balls", i), i, balls[i], tunables, ballStart));
    }

    buildSkyObstacles(scene, art, tunables);
    // The follower was created with the field, before this manager existed, so the link can only
    // be made here.
    field.follower.groundObstacles =
        buildGroundObstacles(scene, art, tunables).getComponent<GroundObstacleManager>();
}
