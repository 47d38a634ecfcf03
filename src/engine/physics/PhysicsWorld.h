#pragma once

#include <memory>
#include <vector>

#include "engine/Vec2.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsLayer.h"

class b2World;

namespace engine {

class ContactTracker;
class GameObject;
class PhysicsBody;

/// The Box2D world of one scene. Bodies come and go with the RigidBody and collider components of the
/// scene's objects; the engine steps the world once per fixed step, after the fixedUpdate pass.
///
/// Game code never runs while Box2D solves: contacts are collected during the step and reported to the
/// components afterwards, so a contact callback may move, switch, disable or destroy any body.
/// Bodies never sleep, so that a collider moved into a resting body is always noticed.
/// A body stays in the world of the scene its object woke in.
class PhysicsWorld {
  public:
    static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsWorld();
    /// Bodies still in the world (objects moved to another scene) are dropped; their components stay
    /// without a body.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    /// Whether colliders of the two layers touch; a change applies to existing colliders at the next step.
    void setLayersCollide(PhysicsLayer a, PhysicsLayer b, bool collide);
    bool layersCollide(PhysicsLayer a, PhysicsLayer b) const { return matrix_.collides(a, b); }
    const CollisionMatrix& collisionMatrix() const { return matrix_; }

    /// One step of `seconds`: teleports the bodies whose objects game code moved, solves, writes the
    /// bodies back into their objects and then reports the step's contacts. A call from inside a step's
    /// contact callbacks throws std::logic_error.
    void step(float seconds);

  private:
    friend class RigidBody;
    friend class Collider;

    /// The body of `object`, made static if it has none yet; each call must be paired with `releaseBody`.
    PhysicsBody& acquireBody(GameObject& object);
    /// Drops one use; the last one reports an exit to every body still touching it and destroys it.
    void releaseBody(PhysicsBody& body);

    CollisionMatrix matrix_;
    std::unique_ptr<ContactTracker> contacts_;  // outlives world_, whose teardown may still report to it
    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    bool stepping_ = false;
};

}  // namespace engine
