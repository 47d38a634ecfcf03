/*
 * Turns a polyline of world points into one mitred strip of triangles in screen pixels, handed to
 * the frame's draw calls as geometry without a texture. Drawing first converts the points and
 * drops repeated ones, then gives each remaining point two corners and each segment two triangles.
 * The buffers are cleared, not freed, from one draw to the next, so their storage is used again.
 */
#include "engine/render/LineRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/DrawCalls.h"

namespace engine {

struct LineRenderer::Mesh {
    std::vector<Vec2> screenPoints;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

LineRenderer::LineRenderer() : mesh_(std::make_unique<Mesh>()) {}

LineRenderer::~LineRenderer() = default;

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
    std::vector<Vec2>& screenPoints = mesh_->screenPoints;
    std::vector<SDL_Vertex>& vertices = mesh_->vertices;
    std::vector<int>& indices = mesh_->indices;
    screenPoints.clear();
    for (const Vec2& point : points_) {
        const Vec2 pixel = context.view.toScreen(point);
        // Points within a thousandth of a pixel of the last one kept are dropped, as so short a
        // segment gives no dependable direction for its normal.
        if (screenPoints.empty() || (pixel - screenPoints.back()).lengthSquared() > 1e-6f)
            screenPoints.push_back(pixel);
    }
    if (screenPoints.size() < 2) return;

    // At least one pixel wide, so a thin line never vanishes on a small screen.
    const float halfWidth = std::max(width_ * context.view.pixelsPerUnit(), 1.0f) * 0.5f;
    const SDL_Color color{color_.r, color_.g, color_.b, color_.a};
    const auto normalOf = [&screenPoints](std::size_t segment) {
        const Vec2 along = (screenPoints[segment + 1] - screenPoints[segment]).normalized();
        return Vec2{-along.y, along.x};
    };
    // One strip with mitred joints: segments share their corners, so a see-through line has no darker
    // overlaps and a bend no gaps. Sharp bends cap the mitre at twice the width.
    vertices.clear();
    indices.clear();
    const std::size_t last = screenPoints.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        // An end point has one segment, so both normals are equal and its offset is plain half the
        // width.
        const Vec2 before = normalOf(i == 0 ? 0 : i - 1);
        const Vec2 after = normalOf(i == last ? last - 1 : i);
        Vec2 mitre = (before + after).normalized();
        // A line that turns straight back has opposite normals that cancel out, so there is no
        // mitre direction.
        if (mitre == Vec2{}) mitre = after;
        const float cosine = mitre.x * after.x + mitre.y * after.y;
        // A right-angle bend has a cosine of about 0.71, which gives 1.41 half widths; the floor
        // of 0.5 takes over for turns beyond 120 degrees.
        const Vec2 offset = mitre * (halfWidth / std::max(cosine, 0.5f));
        for (const Vec2& corner : {screenPoints[i] + offset, screenPoints[i] - offset})
            vertices.push_back(SDL_Vertex{{corner.x, corner.y}, color, {0.0f, 0.0f}});
        if (i == last) break;
        const int first = static_cast<int>(2 * i);
        // Point i owns corners 2i and 2i + 1, so segment 1 makes triangles 2, 3, 4 and 4, 3, 5.
        for (int step : {0, 1, 2, 2, 1, 3}) indices.push_back(first + step);
    }
    context.draws.geometry(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

}  // namespace engine
