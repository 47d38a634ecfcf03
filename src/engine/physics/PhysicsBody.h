#pragma once

#include <vector>

#include "engine/Vec2.h"

class b2Body;

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class RigidBody;

/// The Box2D body of one game object, shared by the object's RigidBody (if any) and its colliders.
/// Owned by the world; lives while any of those components does.
class PhysicsBody {
  public:
    PhysicsBody(PhysicsWorld& world, GameObject& object, b2Body& body);
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    PhysicsWorld& world() const { return world_; }
    GameObject& object() const { return object_; }
    b2Body& body() const { return body_; }

    RigidBody* rigidBody() const { return rigidBody_; }
    void setRigidBody(RigidBody* rigidBody) { rigidBody_ = rigidBody; }
    void addCollider(Collider& collider) { colliders_.push_back(&collider); }
    void removeCollider(Collider& collider);

    /// Teleports the body to its object if game code moved the object since the last sync.
    void pullTransform();
    /// Writes the body's pose into its object (after a step).
    void pushTransform();
    /// Masses from the colliders' densities, then the RigidBody's explicit mass if it has one.
    void refreshMass();

    void retain() { ++users_; }
    /// True when this was the last use.
    bool release() { return --users_ == 0; }

    /// The world is going away: every component using this body forgets it.
    void detachUsers();

  private:
    void rememberObjectPose();

    PhysicsWorld& world_;
    GameObject& object_;
    b2Body& body_;
    RigidBody* rigidBody_ = nullptr;
    std::vector<Collider*> colliders_;
    int users_ = 0;
    Vec2 syncedPosition_;
    float syncedRotation_ = 0.0f;
    float syncedAngle_ = 0.0f;  ///< the body's angle at the last sync, radians
};

}  // namespace engine
