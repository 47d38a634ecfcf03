/*
 * Sets up the field a game is played on: layer rules, camera, background, borders and a
 * `FieldFollower` that points to the last three. The camera comes first because the background and
 * borders are sized from its measure. The returned struct holds references to components of the
 * scene, so it must not outlive them.
 */
#include "scenes/shared/GameField.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/FieldFollower.h"
#include "gameplay/FieldMeasure.h"
#include "scenes/SceneTunables.h"

using engine::PhysicsLayer;

namespace {

void configureLayers(engine::PhysicsWorld& world) {
    // The ball drops through the platform the footballer runs on, so that it can reach the ground.
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Obstacle, false);
    // The footballer is held up by the platform alone.
    world.setLayersCollide(PhysicsLayer::Player, PhysicsLayer::Ground, false);
    for (PhysicsLayer layer :
         {PhysicsLayer::Obstacle, PhysicsLayer::Wall, PhysicsLayer::Ground, PhysicsLayer::Platform}) {
        world.setLayersCollide(PhysicsLayer::Obstacle, layer, false);
    }
}

}  // namespace

GameField buildGameField(engine::Scene& scene, const SceneTunables& tunables,
                         const std::string& backgroundSprite) {
    engine::Engine& engine = scene.engine();
    configureLayers(scene.physics());

    auto& camera = scene.create("Main Camera").addComponent<engine::Camera>();
    camera.setOrthographicSize(tunables.number("camera.orthographic_size", 5.0f));
    // Has to follow the orthographic size, which the measure depends on.
    const FieldMeasure measures = FieldMeasure::of(camera, engine.renderer());
    const float height = measures.height;

    auto& background =
        scene.create("CurrentBackground").addComponent<engine::SpriteRenderer>(backgroundSprite);
    // A 16:9 picture: a measured height of 5 gives about 17.78 by 10.
    background.setSize({2.0f * height * 16.0f / 9.0f, 2.0f * height});
    background.setSortingOrder(-100);
    background.setStill(true);

    Borders& borders = buildBorders(scene, camera, measures, tunables);
    auto& follower = scene.create("FieldFollower").addComponent<FieldFollower>();
    follower.camera = &camera;
    follower.borders = &borders;
    follower.background = &background;
    // Half the thickness leads from the platform's centre to its top: 1.2 - 5 + 0.1 = -3.7 for a
    // height of 5. `buildBorders` reads the same key, so keep both fallbacks equal.
    const float platformTop = 1.2f - height + 0.5f * tunables.number("borders.platform_height", 0.2f);
    return {camera, background, platformTop, follower};
}
