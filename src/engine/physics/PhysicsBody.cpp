#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/physics/Angles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

PhysicsBody::PhysicsBody(PhysicsWorld& world, GameObject& object, b2Body& body)
    : world_(world), object_(object), body_(body) {
    rememberObjectPose();
}

void PhysicsBody::removeCollider(Collider& collider) { std::erase(colliders_, &collider); }

void PhysicsBody::rememberObjectPose() {
    syncedPosition_ = object_.position();
    syncedRotation_ = object_.rotation();
    syncedAngle_ = body_.GetAngle();
}

void PhysicsBody::pullTransform() {
    if (!body_.IsEnabled()) return;  // caught up at the first step after it is enabled again
    const Vec2 position = object_.position();
    const float rotation = object_.rotation();
    if (position == syncedPosition_ && rotation == syncedRotation_) return;
    body_.SetTransform(b2Vec2(position.x, position.y), toRadians(rotation));
    rememberObjectPose();
}

void PhysicsBody::pushTransform() {
    if (!body_.IsEnabled() || body_.GetType() == b2_staticBody) return;
    const b2Vec2& position = body_.GetPosition();
    object_.setPosition({position.x, position.y});
    // Written only when it turned, so that an unturned object keeps its rotation exactly.
    if (body_.GetAngle() != syncedAngle_) object_.setRotation(toDegrees(body_.GetAngle()));
    rememberObjectPose();
}

void PhysicsBody::refreshMass() {
    body_.ResetMassData();
    if (!rigidBody_ || !rigidBody_->explicitMass() || body_.GetType() != b2_dynamicBody) return;
    const float mass = *rigidBody_->explicitMass();
    b2MassData data;
    body_.GetMassData(&data);
    // The shape's inertia scaled with it, so that the body still turns as its shape says.
    data.I = data.mass > 0.0f ? data.I * (mass / data.mass) : 0.0f;
    data.mass = mass;
    body_.SetMassData(&data);
}

void PhysicsBody::detachUsers() {
    if (rigidBody_) rigidBody_->forgetBody();
    for (Collider* collider : colliders_) collider->forgetBody();
    rigidBody_ = nullptr;
    colliders_.clear();
}

}  // namespace engine
