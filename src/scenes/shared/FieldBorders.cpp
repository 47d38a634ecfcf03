#include "scenes/shared/FieldBorders.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayer.h"
#include "gameplay/Borders.h"
#include "gameplay/FieldMeasure.h"
#include "scenes/SceneTunables.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

namespace {

/// A fixed block; `offset` moves its collider away from the object's position.
GameObject& staticBlock(engine::Scene& scene, const char* name, const char* tag, Vec2 size,
                        PhysicsLayer layer, Vec2 offset = {}) {
    GameObject& block = scene.create(name);
    block.setTag(tag);
    engine::ColliderSettings settings;
    settings.layer = layer;
    settings.friction = 0.0f;
    settings.offset = offset;
    block.addComponent<engine::BoxCollider>(size, settings);
    return block;
}

}  // namespace

Borders& buildBorders(engine::Scene& scene, engine::Camera& camera, const FieldMeasure& field,
                      const SceneTunables& tunables) {
    const float wall = tunables.number("borders.wall_thickness", 1.0f);
    auto& borders = scene.create("Borders").addComponent<Borders>();
    borders.camera = &camera;
    // The walls stand outside the view, their inner faces on its edges, so nothing on the field is
    // pushed by a wall before it reaches the edge.
    const Vec2 sideWall{wall, 4.0f * field.height};
    // The side walls follow a window's width; what spans it must reach them however wide it grows.
    const float span = 2.0f * std::max(field.width, 4.0f * field.height) + 2.0f * wall;
    borders.Border_Left =
        &staticBlock(scene, "Border_Left", "Wall", sideWall, PhysicsLayer::Wall, {-0.5f * wall, 0.0f});
    borders.Border_Right =
        &staticBlock(scene, "Border_Right", "Wall", sideWall, PhysicsLayer::Wall, {0.5f * wall, 0.0f});
    borders.Border_Top =
        &staticBlock(scene, "Border_Top", "Wall", {span, wall}, PhysicsLayer::Wall, {0.0f, 0.5f * wall});
    borders.Ground =
        &staticBlock(scene, "Ground", "Ground", {span, tunables.number("borders.ground_height", 0.4f)},
                     PhysicsLayer::Ground);
    borders.Platform =
        &staticBlock(scene, "Platform", "Platform", {span, tunables.number("borders.platform_height", 0.2f)},
                     PhysicsLayer::Platform);
    return borders;
}
