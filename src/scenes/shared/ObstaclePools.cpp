/*
 * Fills the obstacle pools while a scene is being built, so that the managers can reuse ready-made
 * objects. For each picture in an art list, `poolMember` makes a hidden object with sprite, body
 * and trigger; the builder then adds the behaviour component and appends the object to its
 * manager's `Obstacles`. The pool therefore has the length and order of the art list, and an empty
 * list leaves a manager with an empty pool. Numbers come from the tunables, with the second
 * argument as the fallback.
 */
#include "scenes/shared/ObstaclePools.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GroundObstacle.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/SkyObstacleManager.h"
#include "scenes/SceneTunables.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

namespace {

/// One hidden member of an obstacle pool: its picture and a kinematic body whose trigger is `Shape`.
template <typename Shape, typename ShapeSize>
GameObject& poolMember(engine::Scene& scene, const char* pool, std::size_t index, const std::string& sprite,
                       Vec2 size, ShapeSize shapeSize) {
    GameObject& object = scene.create(listMember(pool, index));
    object.setActive(false);  // the pool waits out of sight until its manager sends one out
    object.setTag("Obstacle");
    object.addComponent<engine::SpriteRenderer>(sprite).setSize(size);
    // A kinematic body is moved by code, not by forces, and the trigger below reports overlaps
    // without pushing what it meets.
    object.addComponent<engine::RigidBody>(
        engine::RigidBodySettings{engine::BodyType::Kinematic, 0.0f, true, {}});
    engine::ColliderSettings collider;
    collider.isTrigger = true;
    collider.layer = PhysicsLayer::Obstacle;
    // `shapeSize` must be what the chosen collider takes: a radius for the circle, a width and
    // height for the box. That is why its type is a template parameter of its own.
    object.addComponent<Shape>(shapeSize, collider);
    return object;
}

}  // namespace

void buildSkyObstacles(engine::Scene& scene, const engine::ArtManifest& art, const SceneTunables& tunables) {
    auto& sky = scene.create("SkyObstacleManager").addComponent<SkyObstacleManager>();
    sky.TriggerDuration = tunables.number("sky_obstacles.trigger_duration", 1.5f);
    const std::vector<std::string> skySprites = art.order("sky_obstacles");
    const float skySize = tunables.number("sky_obstacles.size", 0.9f);
    for (std::size_t i = 0; i < skySprites.size(); ++i) {
        // The radius is smaller than half the picture, so a near miss at the edge does not count.
        // With the fallback size 0.9 it is 0.4 * 0.9 = 0.36, a circle 0.72 wide inside a picture
        // 0.9 wide.
        GameObject& object = poolMember<engine::CircleCollider>(scene, "SkyObstacles", i, skySprites[i],
                                                                {skySize, skySize}, 0.4f * skySize);
        auto& obstacle = object.addComponent<Obstacle>();
        obstacle.Speed = tunables.number("sky_obstacles.speed", 5.0f);
        obstacle.DoRotation = tunables.flag("sky_obstacles.spin", true);
        obstacle.Z_Angle = tunables.number("sky_obstacles.spin_degrees_per_frame", 4.0f);
        sky.Obstacles.push_back(&object);
    }
}

GameObject& buildGroundObstacles(engine::Scene& scene, const engine::ArtManifest& art,
                                 const SceneTunables& tunables) {
    GameObject& managerObject = scene.create("GroundObstacleManager");
    auto& ground = managerObject.addComponent<GroundObstacleManager>();
    ground.StartDealy = tunables.number("ground_obstacles.start_delay", 3.0f);
    ground.TriggerDuration = tunables.number("ground_obstacles.trigger_duration", 4.0f);
    const std::vector<std::string> groundSprites = art.order("ground_obstacles");
    const Vec2 groundSize = tunables.vec2("ground_obstacles.size", {0.9f, 0.9f});
    for (std::size_t i = 0; i < groundSprites.size(); ++i) {
        // The box is also narrower than the picture: at the fallback size 0.9 by 0.9 it measures
        // 0.54 by 0.72. Width and height scale separately, so a picture that is not square keeps
        // the same proportions.
        GameObject& object =
            poolMember<engine::BoxCollider>(scene, "GroundObstacles", i, groundSprites[i], groundSize,
                                            Vec2{0.6f * groundSize.x, 0.8f * groundSize.y});
        auto& obstacle = object.addComponent<GroundObstacle>();
        obstacle.AnimTime = tunables.number("ground_obstacles.rise_time", 0.4f);
        obstacle.Duration = tunables.number("ground_obstacles.duration", 3.0f);
        ground.Obstacles.push_back(&object);
    }
    // The object is returned, not the component, so that a scene can put the whole manager to
    // sleep and wake it later.
    return managerObject;
}
