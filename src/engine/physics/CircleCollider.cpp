/*
 * Makes the Box2D circle for a collider from its radius and its object's scale; a new radius
 * replaces the fixture.
 */
#include "engine/physics/CircleCollider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    rebuild();
}

b2Fixture* CircleCollider::createFixture(b2Body& body, b2FixtureDef& definition, Vec2 scale) const {
    const float factor = std::max(std::abs(scale.x), std::abs(scale.y));
    b2CircleShape shape;
    // Radius 0.5 at scale (2, -3) gives 0.5 * 3 = 1.5; a zero radius becomes kMinimumExtent.
    shape.m_radius = std::max(std::abs(radius_) * factor, kMinimumExtent);
    const Vec2 centre = scaledOffset(scale);
    shape.m_p.Set(centre.x, centre.y);
    definition.shape = &shape;
    return body.CreateFixture(&definition);
}

}  // namespace engine
