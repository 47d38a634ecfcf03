#pragma once

#include <array>
#include <cstdint>

#include "engine/physics/PhysicsLayer.h"

namespace engine {

/// Which layers collide with which; symmetric. Every pair collides until told otherwise.
class CollisionMatrix {
  public:
    CollisionMatrix();

    void setCollides(PhysicsLayer a, PhysicsLayer b, bool collides);
    bool collides(PhysicsLayer a, PhysicsLayer b) const;

    /// The bits Box2D filters with: a fixture of `layer` is in `categoryBits` and meets `maskBits`.
    static std::uint16_t categoryBits(PhysicsLayer layer);
    std::uint16_t maskBits(PhysicsLayer layer) const;

  private:
    std::array<std::uint16_t, kPhysicsLayerCount> masks_;
};

}  // namespace engine
