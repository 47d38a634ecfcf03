/*
 * Assembles a ball from a sprite, a rigid body, a circle collider and a `Ball` component filled
 * with tuning values. The body is added before the `Ball` that points to it. The ability text sets
 * at most one of three kind flags, and only the coconut ball gets a child object with a line.
 */
#include "scenes/shared/BallPrefab.h"

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/Ball.h"
#include "scenes/SceneTunables.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

GameObject& buildBall(engine::Scene& scene, const std::string& name, std::size_t index,
                      const std::string& sprite, const SceneTunables& tunables, Vec2 start) {
    const std::string key = "balls." + std::to_string(index + 1) + ".";
    auto number = [&](const char* name, float fallback) {
        // The inner lookup supplies the fallback of the outer one. For index 2, "mass" is looked
        // up as "balls.3.mass", then "ball.mass", and ends at 0.25.
        return tunables.number(key + name, tunables.number(std::string("ball.") + name, fallback));
    };
    const float radius = number("radius", 0.38f);
    GameObject& ballObject = scene.create(name);
    ballObject.setTag("Ball");
    ballObject.setPosition(start);
    auto& picture = ballObject.addComponent<engine::SpriteRenderer>(sprite);
    // The radius is doubled so the picture matches the collider: 0.38 gives a sprite 0.76 wide.
    picture.setSize({2.0f * radius, 2.0f * radius});
    picture.setSortingOrder(20);

    engine::RigidBodySettings body;
    body.gravityScale = number("gravity_scale", 0.55f);
    body.mass = number("mass", 0.25f);
    auto& rb = ballObject.addComponent<engine::RigidBody>(body);
    engine::ColliderSettings collider;
    collider.layer = PhysicsLayer::Ball;
    collider.bounciness = number("bounciness", 0.35f);
    collider.friction = 0.3f;
    ballObject.addComponent<engine::CircleCollider>(radius, collider);

    auto& ball = ballObject.addComponent<Ball>();
    ball.rb = &rb;
    ball.BallForce = number("force", 8.0f);
    ball.BallForceMax = number("force_max", 9.0f);
    ball.BallForceMin = number("force_min", 6.0f);
    // Unlike the numbers, the ability has no shared fallback: a missing or empty text means none.
    const std::string ability = tunables.text(key + "ability").value_or("");
    ball.HasAbility = !ability.empty();
    ball.IsWoodenBall = ability == "wooden";
    ball.IsKeloBall = ability == "kelo";
    ball.IsCoconutBall = ability == "coconut";
    // The cast drops the fraction, so 5.9 becomes 5.
    ball.AbilityDuration = static_cast<std::int32_t>(number("ability_duration", 5.0f));
    ball.AbilityWaitingTime = static_cast<std::int32_t>(number("ability_waiting_time", 10.0f));
    ball.WoodenBallAbilityPlayerSpeed = number("wooden_player_speed", 9.5f);
    ball.resolution = static_cast<std::int32_t>(number("line_resolution", 20.0f));
    if (ball.IsCoconutBall) {
        GameObject& lineObject = scene.create("line", &ballObject);
        auto& line = lineObject.addComponent<engine::LineRenderer>();
        line.setWidth(0.06f);
        line.setColor({255, 255, 255, 170});
        // One below the ball's 20, which keeps the line behind the ball.
        line.setSortingOrder(19);
        lineObject.setActive(false);
        ball.line = &line;
    }
    return ballObject;
}
