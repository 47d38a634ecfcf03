/*
 * Watches the renderer's size and, on the frame it differs from the remembered one, measures the
 * view again and hands the result to the objects that keep copies of it. Managers, walls and
 * background come first, then the footballer and ball are pulled inside, then the obstacles get
 * their new limits. Singletons and optional links absent from the scene are skipped.
 */
#include "gameplay/FieldFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "gameplay/Ball.h"
#include "gameplay/Borders.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SkyObstacleManager.h"
#include "gameplay/TutorialManager.h"

namespace {

// How far inside a new wall a ball left beyond it is put back: more than its radius.
constexpr float kBallInset = 0.5f;

void keepInside(engine::GameObject& object, float halfWidth, float inset) {
    engine::Vec2 position = object.position();
    // A field narrower than the inset gives a limit of 0, the centre, since `std::clamp` needs its
    // low bound not above its high one. With half-width 5 and inset 0.5, a ball at x = 6 goes to
    // 4.5.
    const float limit = std::max(0.0f, halfWidth - inset);
    if (std::abs(position.x) <= limit) return;
    position.x = std::clamp(position.x, -limit, limit);
    object.setPosition(position);
}

}  // namespace

void FieldFollower::start() {
    screenWidth_ = engine().renderer().width();
    screenHeight_ = engine().renderer().height();
}

void FieldFollower::update() {
    const engine::Renderer& renderer = engine().renderer();
    if (renderer.width() == screenWidth_ && renderer.height() == screenHeight_) return;
    screenWidth_ = renderer.width();
    screenHeight_ = renderer.height();
    const FieldMeasure field = FieldMeasure::of(*camera, renderer);

    if (GameManager::Instance) {
        GameManager::Instance->Width = field.width;
        GameManager::Instance->Height = field.height;
    }
    if (TutorialManager::Instance) {
        TutorialManager::Instance->Width = field.width;
        TutorialManager::Instance->Height = field.height;
    }
    if (borders) borders->place(field);
    if (background) coverView(*background, field);
    if (PlayerController::Instance) {
        // The clamp must be refitted first, because `Clamp_X` is the limit used on the next line.
        PlayerController::Instance->fitClamp();
        keepInside(PlayerController::Instance->gameObject(), PlayerController::Instance->Clamp_X, 0.0f);
    }
    if (Ball::Instance) keepInside(Ball::Instance->gameObject(), field.width, kBallInset);
    if (SkyObstacleManager* sky = SkyObstacleManager::Instance) {
        sky->Width = field.width;
        sky->Height = field.height;
        for (engine::GameObject* object : sky->Obstacles) {
            // Obstacles took their own copies at start, and `CheckPos` would go on using the old
            // edges without this.
            if (auto* obstacle = object->getComponent<Obstacle>()) {
                obstacle->Width = field.width;
                obstacle->Height = field.height;
            }
        }
    }
    if (groundObstacles) {
        groundObstacles->width = field.width;
        groundObstacles->height = field.height;
    }
}
