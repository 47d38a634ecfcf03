#include "engine/render/LineRenderer.h"

#include <algorithm>

namespace engine {

Bounds LineRenderer::bounds() const {
    if (points_.empty()) return {};
    Vec2 low = points_.front();
    Vec2 high = points_.front();
    for (const Vec2& point : points_) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return {(low + high) * 0.5f, high - low + Vec2{width_, width_}};
}

void LineRenderer::draw(const DrawContext& context) {
    if (points_.size() < 2 || color_.a == 0) return;
    // At least one pixel wide, so a thin line never vanishes on a small screen.
    const float halfWidth = std::max(width_ * context.view.pixelsPerUnit(), 1.0f) * 0.5f;
    const SDL_Color color{color_.r, color_.g, color_.b, color_.a};
    vertices_.clear();
    indices_.clear();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec2 from = context.view.toScreen(points_[i]);
        const Vec2 to = context.view.toScreen(points_[i + 1]);
        const Vec2 along = (to - from).normalized();
        if (along == Vec2{}) continue;
        const Vec2 side = Vec2{-along.y, along.x} * halfWidth;
        const int first = static_cast<int>(vertices_.size());
        for (const Vec2& corner : {from + side, from - side, to + side, to - side})
            vertices_.push_back(SDL_Vertex{{corner.x, corner.y}, color, {0.0f, 0.0f}});
        for (int offset : {0, 1, 2, 2, 1, 3}) indices_.push_back(first + offset);
    }
    if (indices_.empty()) return;
    SDL_RenderGeometry(context.renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace engine
