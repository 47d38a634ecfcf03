#pragma once

#include "engine/Vec2.h"

namespace engine {

/// A screen size in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

/// An axis-aligned world rectangle.
struct Bounds {
    Vec2 center;
    Vec2 size;

    Vec2 min() const { return center - size * 0.5f; }
    Vec2 max() const { return center + size * 0.5f; }
};

/// What a camera shows on a screen: the world rectangle of half extents (halfWidth, halfHeight) around
/// `center`, mapped onto the screen's pixels with y pointing down.
struct View {
    Vec2 center;
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    ScreenSize screen{1, 1};

    float pixelsPerUnit() const { return static_cast<float>(screen.height) / (2.0f * halfHeight); }
    Vec2 toScreen(Vec2 world) const {
        const float scale = pixelsPerUnit();
        return {(world.x - center.x + halfWidth) * scale, (center.y + halfHeight - world.y) * scale};
    }
    Vec2 toWorld(Vec2 pixel) const {
        const float scale = pixelsPerUnit();
        return {pixel.x / scale + center.x - halfWidth, center.y + halfHeight - pixel.y / scale};
    }
    bool overlaps(const Bounds& bounds) const {
        const Vec2 low = bounds.min();
        const Vec2 high = bounds.max();
        return high.x >= center.x - halfWidth && low.x <= center.x + halfWidth &&
               high.y >= center.y - halfHeight && low.y <= center.y + halfHeight;
    }
};

}  // namespace engine
