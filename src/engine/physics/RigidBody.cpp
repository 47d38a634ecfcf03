/*
 * Passes a component's settings on to the Box2D body it shares with its object's colliders. awake
 * acquires that body and onDestroy releases it; outside that span body_ is null. Type, gravity
 * scale, mass and fixed rotation are stored as well as applied, so awake can apply values that
 * were set earlier.
 */
#include "engine/physics/RigidBody.h"

#include <box2d/box2d.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Angles.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

b2BodyType box2dType(BodyType type) {
    return type == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
}

}  // namespace

void RigidBody::awake() {
    body_ = &gameObject().scene().physics().acquireBody(gameObject());
    body_->setRigidBody(this);
    b2Body& body = body_->body();
    body.SetEnabled(false);  // until onEnable
    // A newly acquired body is static, and Box2D ignores a velocity set on a static body, so the
    // type has to come before the velocity.
    body.SetType(box2dType(settings_.type));
    body.SetGravityScale(settings_.gravityScale);
    body.SetFixedRotation(settings_.fixedRotation);
    body.SetLinearVelocity(b2Vec2(pendingVelocity_.x, pendingVelocity_.y));
    // Relies on setRigidBody above, through which it finds the explicit mass.
    body_->refreshMass();
}

void RigidBody::onEnable() {
    if (body_) body_->body().SetEnabled(true);
}

// Takes the whole body out of the simulation, the shapes of the object's colliders included.
void RigidBody::onDisable() {
    if (body_) body_->body().SetEnabled(false);
}

void RigidBody::onDestroy() {
    if (!body_) return;
    PhysicsBody& body = *body_;
    // Cleared before the release, whose exit callbacks may still reach this component.
    body_ = nullptr;
    body.setRigidBody(nullptr);
    body.world().releaseBody(body);
}

void RigidBody::setBodyType(BodyType type) {
    settings_.type = type;
    if (!body_) return;
    body_->body().SetType(box2dType(type));
    // SetType recomputes the mass from the fixtures, so an explicit mass has to be put back.
    body_->refreshMass();
}

void RigidBody::setGravityScale(float scale) {
    settings_.gravityScale = scale;
    if (body_) body_->body().SetGravityScale(scale);
}

Vec2 RigidBody::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2& velocity = body_->body().GetLinearVelocity();
    return {velocity.x, velocity.y};
}

void RigidBody::setVelocity(Vec2 velocity) {
    if (body_)
        body_->body().SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    else
        pendingVelocity_ = velocity;
}

float RigidBody::angularVelocity() const {
    return body_ ? toDegrees(body_->body().GetAngularVelocity()) : 0.0f;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    if (body_) body_->body().SetAngularVelocity(toRadians(degreesPerSecond));
}

// Acts at the centre of mass, so it adds no spin.
void RigidBody::addForce(Vec2 force) {
    if (body_) body_->body().ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void RigidBody::addImpulse(Vec2 impulse) {
    if (body_) body_->body().ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

float RigidBody::mass() const {
    if (settings_.mass) return *settings_.mass;
    return body_ ? body_->body().GetMass() : 0.0f;
}

void RigidBody::setMass(float mass) {
    // On a dynamic body with a collider mass of 2 and inertia of 0.5, setMass(6) triples both, to
    // 6 and 1.5; setMass(0) brings back 2 and 0.5.
    settings_.mass = mass > 0.0f ? std::optional<float>(mass) : std::nullopt;
    if (body_) body_->refreshMass();
}

void RigidBody::setFixedRotation(bool fixed) {
    settings_.fixedRotation = fixed;
    if (!body_) return;
    body_->body().SetFixedRotation(fixed);
    body_->refreshMass();
}

Vec2 RigidBody::position() const { return gameObject().position(); }

void RigidBody::setPosition(Vec2 world) {
    // The object moves first because pullTransform copies its pose; a disabled body catches up in
    // a step after it is enabled again.
    gameObject().setPosition(world);
    if (body_) body_->pullTransform();
}

}  // namespace engine
