#pragma once

#include <box2d/b2_world_callbacks.h>

#include <vector>

#include "engine/Vec2.h"

namespace engine {

class GameObject;
class PhysicsBody;

/// Turns Box2D's fixture contacts into touches between bodies and reports them to the components of
/// both objects: enter on the first step of a touch, stay on each later step, exit on the first step
/// after. Several fixtures of the same two bodies make one touch; sensors count too.
///
/// Box2D calls the listener inside the step (and when a body is disabled or a fixture destroyed); the
/// listener only counts. Components hear about contacts from `dispatch`, after the step.
class ContactTracker final : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Reports this step's touches. Callbacks may change or destroy any body.
    void dispatch();
    /// `body` is about to be destroyed: everything still touching it hears an exit now, while its object
    /// is still alive, and no later report mentions it.
    void forget(PhysicsBody& body);

  private:
    enum class Phase { Enter, Stay, Exit };
    struct Touch {
        PhysicsBody* a;
        PhysicsBody* b;
        int fixtureContacts = 0;
        bool entered = false;  ///< its enter has been reported
        Vec2 point;
        Vec2 normal;  ///< from a towards b
    };
    struct Report {
        PhysicsBody* a;  ///< null once either body has gone
        PhysicsBody* b;
        Phase phase;
        Vec2 point;
        Vec2 normal;
    };

    Touch* find(const PhysicsBody* a, const PhysicsBody* b);
    /// Reads the point and normal anew from a live fixture contact of the two bodies.
    static void refresh(Touch& touch);
    static void notify(GameObject& self, GameObject& other, Phase phase, Vec2 point, Vec2 normal);

    // Kept between steps so that steady steps allocate nothing.
    std::vector<Touch> touches_;
    std::vector<Report> reports_;
    std::vector<Touch> leaving_;
};

}  // namespace engine
