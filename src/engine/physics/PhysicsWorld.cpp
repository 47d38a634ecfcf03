/*
 * Wraps a Box2D world and keeps one use-counted body per game object, shared by the components
 * that acquire it. A step carries poses from objects to bodies, solves, carries them back and only
 * then lets the contact tracker call game code. Box2D bodies and fixtures point back to their
 * PhysicsBody and Collider, which is how contacts and layer changes find them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/physics/Angles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

PhysicsWorld::PhysicsWorld()
    : contacts_(std::make_unique<ContactTracker>()),
      world_(std::make_unique<b2World>(b2Vec2(kDefaultGravity.x, kDefaultGravity.y))) {
    world_->SetContactListener(contacts_.get());
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components keep raw pointers to these bodies; once detached, a RigidBody destroyed later
    // finds none and returns early.
    for (auto& body : bodies_) body->detachUsers();
    world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 gravity = world_->GetGravity();
    return {gravity.x, gravity.y};
}

void PhysicsWorld::setGravity(Vec2 gravity) { world_->SetGravity(b2Vec2(gravity.x, gravity.y)); }

void PhysicsWorld::setLayersCollide(PhysicsLayer a, PhysicsLayer b, bool collide) {
    matrix_.setCollides(a, b, collide);
    for (auto& body : bodies_) {
        for (b2Fixture* fixture = body->body().GetFixtureList(); fixture; fixture = fixture->GetNext())
            reinterpret_cast<Collider*>(fixture->GetUserData().pointer)->refilter();
    }
}

void PhysicsWorld::step(float seconds) {
    if (stepping_) throw std::logic_error("a physics step was asked for inside a physics step");
    stepping_ = true;
    // Clears the flag even when a contact callback throws, so that a later step can run.
    struct EndOfStep {
        bool& stepping;
        ~EndOfStep() { stepping = false; }
    } endOfStep{stepping_};

    for (auto& body : bodies_) body->pullTransform();
    world_->Step(seconds, kVelocityIterations, kPositionIterations);
    // Comes before the dispatch, so that callbacks see the objects where the solver left them.
    for (auto& body : bodies_) body->pushTransform();
    contacts_->dispatch();
}

PhysicsBody& PhysicsWorld::acquireBody(GameObject& object) {
    for (auto& body : bodies_) {
        if (&body->object() == &object) {
            body->retain();
            return *body;
        }
    }
    b2BodyDef definition;
    definition.type = b2_staticBody;
    const Vec2 position = object.position();
    definition.position.Set(position.x, position.y);
    definition.angle = toRadians(object.rotation());
    b2Body* created = world_->CreateBody(&definition);
    bodies_.push_back(std::make_unique<PhysicsBody>(*this, object, *created));
    PhysicsBody& body = *bodies_.back();
    // The contact tracker reads this pointer back. The address holds while bodies_ grows, because
    // the vector moves owning pointers and not the bodies.
    created->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.retain();
    return body;
}

void PhysicsWorld::releaseBody(PhysicsBody& body) {
    if (!body.release()) return;
    // Must come first: the exit callbacks still use the body and its object, and with its touches
    // gone the contact ends raised by DestroyBody find nothing to count.
    contacts_->forget(body);
    world_->DestroyBody(&body.body());
    std::erase_if(bodies_, [&](const auto& owned) { return owned.get() == &body; });
}

}  // namespace engine
