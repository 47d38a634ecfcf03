/*
 * Ties a collider's Box2D fixture to its component's life. Waking acquires the object's body,
 * enabling and disabling create and destroy the fixture, and destruction gives the body back. A
 * null fixture_ means there is no shape at present.
 */
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Box2D lets two fixtures collide only if each one's mask accepts the other's category, as long as
// they share no group.
b2Filter filterFor(const CollisionMatrix& matrix, PhysicsLayer layer) {
    b2Filter filter;
    filter.categoryBits = CollisionMatrix::categoryBits(layer);
    filter.maskBits = matrix.maskBits(layer);
    return filter;
}

}  // namespace

void Collider::awake() {
    body_ = &gameObject().scene().physics().acquireBody(gameObject());
    body_->addCollider(*this);
}

void Collider::onEnable() { createShape(); }

void Collider::onDisable() { destroyShape(); }

void Collider::onDestroy() {
    if (!body_) return;
    destroyShape();
    // The reference outlives body_, which is cleared before the release so that a repeated call
    // returns at once.
    PhysicsBody& body = *body_;
    body.removeCollider(*this);
    body_ = nullptr;
    body.world().releaseBody(body);
}

void Collider::createShape() {
    // Needs a body from awake() and makes no second fixture when one exists.
    if (!body_ || fixture_) return;
    b2FixtureDef definition;
    definition.friction = settings_.friction;
    definition.restitution = settings_.bounciness;
    definition.density = settings_.density;
    definition.isSensor = settings_.isTrigger;
    definition.filter = filterFor(body_->world().collisionMatrix(), settings_.layer);
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    fixture_ = createFixture(body_->body(), definition, gameObject().lossyScale());
    body_->refreshMass();
}

void Collider::destroyShape() {
    if (!body_ || !fixture_) return;
    body_->body().DestroyFixture(fixture_);
    fixture_ = nullptr;
    body_->refreshMass();
}

// Without a fixture there is nothing to replace; the next createShape reads the current settings
// anyway.
void Collider::rebuild() {
    if (!fixture_) return;
    destroyShape();
    createShape();
}

// Box2D can change the filter of a live fixture, so a new layer needs no rebuild.
void Collider::refilter() {
    if (fixture_) fixture_->SetFilterData(filterFor(body_->world().collisionMatrix(), settings_.layer));
}

void Collider::setOffset(Vec2 offset) { changeSetting(&ColliderSettings::offset, offset); }

void Collider::setTrigger(bool trigger) { changeSetting(&ColliderSettings::isTrigger, trigger); }

void Collider::setLayer(PhysicsLayer layer) {
    settings_.layer = layer;
    refilter();
}

}  // namespace engine
