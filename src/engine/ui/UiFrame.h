#pragma once

#include <algorithm>
#include <array>

#include "engine/Vec2.h"
#include "engine/ui/Affine2.h"

namespace engine {

/// An axis-aligned rectangle: in an element's own frame (canvas units, y up) or on screen (pixels, y down).
struct UiRect {
    Vec2 min;
    Vec2 size;

    constexpr Vec2 max() const { return min + size; }
    constexpr Vec2 center() const { return min + size * 0.5f; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    /// The overlap of two rectangles; zero-sized (at the nearer corner) when they do not meet.
    UiRect intersection(const UiRect& other) const {
        const Vec2 lo{std::max(min.x, other.min.x), std::max(min.y, other.min.y)};
        const Vec2 hi{std::min(max().x, other.max().x), std::min(max().y, other.max().y)};
        return {lo, {std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)}};
    }
    constexpr bool operator==(const UiRect&) const = default;
};

/// Where an element stands: its rect in its own frame and the map from that frame to screen pixels.
struct UiFrame {
    UiRect rect;
    Affine2 toScreen;

    std::array<Vec2, 4> screenCorners() const {
        const Vec2 lo = rect.min;
        const Vec2 hi = rect.max();
        return {toScreen.apply(lo), toScreen.apply({hi.x, lo.y}), toScreen.apply(hi),
                toScreen.apply({lo.x, hi.y})};
    }
    /// The smallest screen rectangle that holds the (possibly rotated) element.
    UiRect screenBounds() const {
        const auto corners = screenCorners();
        Vec2 lo = corners[0];
        Vec2 hi = corners[0];
        for (const Vec2& p : corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo, hi - lo};
    }
    Vec2 screenCenter() const { return toScreen.apply(rect.center()); }
    /// Whether a screen point falls on the element; nothing falls on an element scaled to zero.
    bool containsScreenPoint(Vec2 point) const {
        const auto inverse = toScreen.inverse();
        return inverse && rect.contains(inverse->apply(point));
    }
};

}  // namespace engine
