#pragma once

#include <numbers>

namespace engine {

/// Objects turn in degrees, Box2D in radians.
constexpr float toRadians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }
constexpr float toDegrees(float radians) { return radians * (180.0f / std::numbers::pi_v<float>); }

}  // namespace engine
