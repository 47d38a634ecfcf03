/*
 * Makes the Box2D polygon for a box from its size and its object's scale; a new size replaces the
 * fixture.
 */
#include "engine/physics/BoxCollider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    rebuild();
}

b2Fixture* BoxCollider::createFixture(b2Body& body, b2FixtureDef& definition, Vec2 scale) const {
    // SetAsBox takes half extents, and a mirrored scale must not make them negative: width 2 at
    // scale -3 gives 3.
    const float halfWidth = std::max(std::abs(size_.x * scale.x) * 0.5f, kMinimumExtent);
    const float halfHeight = std::max(std::abs(size_.y * scale.y) * 0.5f, kMinimumExtent);
    b2PolygonShape shape;
    const Vec2 centre = scaledOffset(scale);
    shape.SetAsBox(halfWidth, halfHeight, b2Vec2(centre.x, centre.y), 0.0f);
    definition.shape = &shape;
    return body.CreateFixture(&definition);
}

}  // namespace engine
