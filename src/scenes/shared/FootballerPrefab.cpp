/*
 * Assembles a footballer from a sprite, an animator, a body, a box collider and a
 * `PlayerController`, with a speed effect as a child object. Pictures come from a numbered art
 * set, while sizes and movement values come from the tunables with fallbacks in code. The
 * controller points to the sprite, animator and body, so they are added first. `ControllerUI` of
 * the round has to be set before the call for the joystick to be found.
 */
#include "scenes/shared/FootballerPrefab.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/OnScreenJoystick.h"
#include "gameplay/GameRound.h"
#include "gameplay/PlayerController.h"
#include "scenes/SceneTunables.h"

using engine::GameObject;
using engine::PhysicsLayer;
using engine::Vec2;

GameObject& buildFootballer(engine::Scene& scene, const std::string& name, std::size_t index,
                            const engine::ArtManifest& art, const SceneTunables& tunables, float platformTop,
                            GameRound& round) {
    const std::string set = "footballer" + std::to_string(index + 1);
    const Vec2 size = tunables.vec2("footballer.size", {1.8f, 1.8f});
    GameObject& footballer = scene.create(name);
    footballer.setTag("Player");
    // The position is the sprite's centre, so half its height puts the feet on the platform: 0.9
    // above it for a height of 1.8.
    footballer.setPosition({0.0f, platformTop + 0.5f * size.y});
    auto& sprite = footballer.addComponent<engine::SpriteRenderer>(set + "/idle/1");
    sprite.setSize(size);
    sprite.setSortingOrder(10);
    auto& animator = footballer.addComponent<engine::Animator>();
    animator.setTarget(&sprite);
    for (const char* state : {"idle", "run", "jump", "sidejump"}) {
        // A state without an entry in the manifest is skipped and gets no animation.
        if (const engine::AnimationEntry* frames = art.animation(set + "/" + state))
            animator.addAnimation(state, *frames);
    }
    animator.addRule({"SideJump"}, "sidejump");
    animator.addRule({"Jump"}, "jump");
    animator.addRule({"Run"}, "run");
    animator.setIdle("idle");

    engine::RigidBodySettings body;
    // Keeps the footballer upright; contacts could otherwise tip the body over.
    body.fixedRotation = true;
    body.gravityScale = tunables.number("footballer.gravity_scale", 2.0f);
    body.mass = tunables.number("footballer.mass", 1.0f);
    auto& rb = footballer.addComponent<engine::RigidBody>(body);
    engine::ColliderSettings collider;
    collider.layer = PhysicsLayer::Player;
    collider.friction = 0.0f;
    const Vec2 colliderSize = tunables.vec2("footballer.collider_size", {0.7f, 1.5f});
    auto& box = footballer.addComponent<engine::BoxCollider>(colliderSize, collider);
    // Lowers the shorter box until its bottom meets the sprite's: 0.5 * (1.5 - 1.8) = -0.15, and
    // -0.15 - 0.75 = -0.9, half the sprite's height.
    box.setOffset({0.0f, 0.5f * (colliderSize.y - size.y)});

    auto& controller = footballer.addComponent<PlayerController>();
    controller.rb = &rb;
    controller.PlayerRenderer = &sprite;
    controller.PlayerAnimator = &animator;
    controller.MaxJump = tunables.whole("footballer.max_jump", 2);
    controller.JumpForce = tunables.number("footballer.jump_force", 9.0f);
    controller.DefaultSpeed = tunables.number("footballer.speed", 6.5f);
    controller.IsJumpingUp = tunables.flag("footballer.jumping_up", false);
    // Null when the round has no `ControllerUI`.
    controller.PlayerJoystick =
        round.ControllerUI ? round.ControllerUI->getComponentInChildren<engine::OnScreenJoystick>() : nullptr;

    // As a child it moves with the footballer, and order 9 draws it behind the sprite's 10.
    GameObject& speedEffect = scene.create("SpeedPS", &footballer);
    auto& effect = speedEffect.addComponent<engine::SpriteRenderer>("fx/speed");
    effect.setSize({size.x * 1.2f, size.y * 0.6f});
    effect.setSortingOrder(9);
    controller.SpeedPS = &speedEffect;
    return footballer;
}
