/*
 * Keeps one 16-bit mask per layer, where bit n stands for the layer of index n, and writes each
 * change into both layers' masks so that a query gives the same answer in either order.
 */
#include "engine/physics/CollisionMatrix.h"

namespace engine {

namespace {

// Seven layers give 0x80 - 1 = 0x7f, one set bit for each layer.
constexpr std::uint16_t kAllLayers = (1u << kPhysicsLayerCount) - 1u;
static_assert(kPhysicsLayerCount <= 16, "Box2D filters with 16 category bits");

std::size_t indexOf(PhysicsLayer layer) { return static_cast<std::size_t>(layer); }

}  // namespace

CollisionMatrix::CollisionMatrix() { masks_.fill(kAllLayers); }

void CollisionMatrix::setCollides(PhysicsLayer a, PhysicsLayer b, bool collides) {
    if (collides) {
        masks_[indexOf(a)] |= categoryBits(b);
        masks_[indexOf(b)] |= categoryBits(a);
    } else {
        // The complement is an int; the cast cuts it back to 16 bits.
        masks_[indexOf(a)] &= static_cast<std::uint16_t>(~categoryBits(b));
        masks_[indexOf(b)] &= static_cast<std::uint16_t>(~categoryBits(a));
    }
}

bool CollisionMatrix::collides(PhysicsLayer a, PhysicsLayer b) const {
    return (masks_[indexOf(a)] & categoryBits(b)) != 0;
}

std::uint16_t CollisionMatrix::categoryBits(PhysicsLayer layer) {
    return static_cast<std::uint16_t>(1u << indexOf(layer));
}

std::uint16_t CollisionMatrix::maskBits(PhysicsLayer layer) const { return masks_[indexOf(layer)]; }

}  // namespace engine
