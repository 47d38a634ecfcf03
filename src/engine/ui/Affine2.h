#pragma once

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/Vec2.h"

namespace engine {

/// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr Affine2 translation(Vec2 offset) { return {1.0f, 0.0f, 0.0f, 1.0f, offset.x, offset.y}; }
    static constexpr Affine2 scaling(Vec2 factor) { return {factor.x, 0.0f, 0.0f, factor.y, 0.0f, 0.0f}; }
    /// Counter-clockwise by `degrees` in a y-up frame.
    static Affine2 rotation(float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The map that applies `inner` first, then this one.
    constexpr Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    /// How many target units one source unit covers on average (for pixel-sized details).
    float unitLength() const { return std::sqrt(std::fabs(determinant())); }
    /// Empty when the map collapses the plane (a zero scale).
    std::optional<Affine2> inverse() const {
        const float det = determinant();
        if (std::fabs(det) < 1e-12f) return std::nullopt;
        const float ia = d / det;
        const float ib = -b / det;
        const float ic = -c / det;
        const float id = a / det;
        return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine
