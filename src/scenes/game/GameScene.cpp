#include "scenes/game/GameScene.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "gameplay/GameManager.h"
#include "gameplay/UIManager.h"
#include "scenes/SceneTunables.h"
#include "scenes/game/BallPrefab.h"
#include "scenes/game/FieldBorders.h"
#include "scenes/game/FootballerPrefab.h"
#include "scenes/game/GameInterface.h"
#include "scenes/game/ObstaclePools.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

namespace {

void configureLayers(engine::PhysicsWorld& world) {
    // The ball drops through the platform the footballer runs on, so that it can reach the ground.
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Obstacle, false);
    world.setLayersCollide(PhysicsLayer::Player, PhysicsLayer::Ground, false);
    for (PhysicsLayer layer :
         {PhysicsLayer::Obstacle, PhysicsLayer::Wall, PhysicsLayer::Ground, PhysicsLayer::Platform}) {
        world.setLayersCollide(PhysicsLayer::Obstacle, layer, false);
    }
}

}  // namespace

void buildGameScene(engine::Scene& scene) {
    engine::Engine& engine = scene.engine();
    const SceneTunables tunables = SceneTunables::load("game");
    const engine::ArtManifest& art = engine.renderer().textures().manifest();
    configureLayers(scene.physics());

    GameObject& cameraObject = scene.create("Main Camera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(tunables.number("camera.orthographic_size", 5.0f));
    const float height = camera.orthographicSize();
    const float width = height * static_cast<float>(engine.renderer().width()) /
                        static_cast<float>(engine.renderer().height());
    const Field field{height, width};

    GameObject& backgroundObject = scene.create("CurrentBackground");
    auto& background = backgroundObject.addComponent<engine::SpriteRenderer>("background/4");
    background.setSize({2.0f * height * 16.0f / 9.0f, 2.0f * height});
    background.setSortingOrder(-100);

    buildBorders(scene, camera, field, tunables);

    auto& ui = scene.create("UIManager").addComponent<UIManager>();
    ui.StartCounterValue = tunables.whole("game.start_counter", 3);
    buildInterface(scene, ui);

    auto& manager = scene.create("GameManager").addComponent<GameManager>();
    manager.camera = &camera;
    manager.ScoreMultiplier = tunables.whole("game.score_multiplier", 1);
    manager.CurrentBackground = &background;
    manager.Backgrounds = art.order("backgrounds");

    const float platformTop = 1.2f - height + 0.5f * tunables.number("borders.platform_height", 0.2f);
    const std::vector<std::string> footballers = art.order("footballers");
    for (std::size_t i = 0; i < footballers.size(); ++i) {
        manager.Players.push_back(&buildFootballer(scene, i, art, tunables, platformTop, ui));
    }
    const std::vector<std::string> balls = art.order("balls");
    const Vec2 ballStart = tunables.vec2("ball.start_position", {0.0f, 2.0f});
    for (std::size_t i = 0; i < balls.size(); ++i)
        manager.Balls.push_back(&buildBall(scene, i, balls[i], tunables, ballStart));

    buildObstacles(scene, art, tunables);
}
