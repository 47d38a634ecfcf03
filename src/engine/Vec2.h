/*
 * A plain value type of two floats with component-wise arithmetic, usable in constant expressions
 * except where a square root is taken.
 */
#pragma once

#include <cmath>

namespace engine {

/// A 2D vector in world units (or canvas units for interface elements).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    // The divisor must not be zero if the result is to stay finite.
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vec2& operator*=(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    // Compares the components exactly, without a tolerance, so results that differ only by
    // rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Enough to compare distances without a square root: (3, 4) gives 25, where `length` gives 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    /// The unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const {
        const float len = length();
        // Lengths up to 0.000001 count as zero, which avoids dividing by zero or by a tiny length.
        return len > 1e-6f ? Vec2{x / len, y / len} : Vec2{};
    }
};

constexpr Vec2 operator*(float factor, Vec2 v) { return v * factor; }

}  // namespace engine
