/*
 * Moves an object through its body if it has one, otherwise directly; a velocity given for an
 * object without a body is ignored.
 */
#include "gameplay/ObjectPlacement.h"

#include "engine/GameObject.h"
#include "engine/physics/RigidBody.h"

void placeGameObject(engine::GameObject& object, std::optional<engine::Vec2> position,
                     std::optional<engine::Vec2> velocity) {
    engine::RigidBody* rb = object.getComponent<engine::RigidBody>();
    if (position) {
        if (rb)
            rb->setPosition(*position);
        else
            object.setPosition(*position);
    }
    if (velocity && rb) rb->setVelocity(*velocity);
}
