#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// The group a collider belongs to; the world's collision matrix says which groups touch each other.
enum class PhysicsLayer : std::uint8_t { Default, Ball, Player, Platform, Ground, Wall, Obstacle };

inline constexpr std::size_t kPhysicsLayerCount = 7;

}  // namespace engine
