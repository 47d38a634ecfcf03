#include "engine/ui/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ShapeGeometry {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float signedArea(const std::vector<Vec2>& points) {
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

Vec2 outwardNormal(Vec2 from, Vec2 to) {
    const Vec2 edge = to - from;
    return Vec2{edge.y, -edge.x}.normalized();
}

/// A point on the rim at angle `radians` (0 along +x, counter-clockwise).
Vec2 rimPoint(const UiRect& rect, float radians, bool round) {
    const Vec2 center = rect.center();
    const Vec2 half = rect.size * 0.5f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    if (round) return {center.x + half.x * cosine, center.y + half.y * sine};
    const float alongX = std::fabs(cosine) > 1e-6f ? half.x / std::fabs(cosine) : 1e30f;
    const float alongY = std::fabs(sine) > 1e-6f ? half.y / std::fabs(sine) : 1e30f;
    const float reach = std::min(alongX, alongY);
    return {center.x + reach * cosine, center.y + reach * sine};
}

}  // namespace

void normalize(ShapeOutline& outline) {
    auto& points = outline.points;
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (const Vec2& p : points) {
        if (kept.empty() || (p - kept.back()).lengthSquared() > 1e-8f) kept.push_back(p);
    }
    if (outline.closed && kept.size() > 1 && (kept.front() - kept.back()).lengthSquared() <= 1e-8f) {
        kept.pop_back();
    }
    points = std::move(kept);
    if (outline.closed && signedArea(points) < 0.0f) std::reverse(points.begin(), points.end());
}

ShapeOutline roundedRect(const UiRect& rect, float radius, int segmentsPerQuarter) {
    ShapeOutline outline;
    outline.fanCenter = rect.center();
    radius = std::clamp(radius, 0.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.max();
    if (radius <= 0.0f) {
        outline.points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        normalize(outline);
        return outline;
    }
    const Vec2 centers[4] = {{hi.x - radius, lo.y + radius},
                             {hi.x - radius, hi.y - radius},
                             {lo.x + radius, hi.y - radius},
                             {lo.x + radius, lo.y + radius}};
    const int steps = std::max(1, segmentsPerQuarter);
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi * 0.5f + corner * kPi * 0.5f;
        for (int i = 0; i <= steps; ++i) {
            const float angle = start + (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(steps);
            outline.points.push_back(centers[corner] + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    }
    normalize(outline);
    return outline;
}

ShapeOutline ellipse(const UiRect& rect, int segmentsPerQuarter) {
    ShapeOutline outline;
    outline.fanCenter = rect.center();
    const int count = std::max(3, segmentsPerQuarter) * 4;
    for (int i = 0; i < count; ++i) {
        outline.points.push_back(rimPoint(rect, 2.0f * kPi * static_cast<float>(i) / count, true));
    }
    normalize(outline);
    return outline;
}

ShapeOutline ellipseArc(const UiRect& rect, float fraction, int segmentsPerQuarter) {
    ShapeOutline outline;
    outline.closed = false;
    outline.fanCenter = rect.center();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(3, segmentsPerQuarter) * 4 * fraction)));
    // Counter-clockwise from the arc's far end, so that the open path runs like a closed outline does.
    const float top = kPi * 0.5f;
    for (int i = 0; i <= steps; ++i) {
        const float sweep = 2.0f * kPi * fraction * (1.0f - static_cast<float>(i) / steps);
        outline.points.push_back(rimPoint(rect, top - sweep, true));
    }
    normalize(outline);
    return outline;
}

ShapeOutline pie(const UiRect& rect, float fraction, bool round, int segmentsPerQuarter) {
    ShapeOutline outline;
    outline.fanCenter = rect.center();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1.0f) {
        if (round) return ellipse(rect, segmentsPerQuarter);
        return roundedRect(rect, 0.0f, segmentsPerQuarter);
    }
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(3, segmentsPerQuarter) * 4 * fraction)));
    const float top = kPi * 0.5f;
    outline.points.push_back(rect.center());
    for (int i = 0; i <= steps; ++i) {
        const float sweep = 2.0f * kPi * fraction * (1.0f - static_cast<float>(i) / steps);
        outline.points.push_back(rimPoint(rect, top - sweep, round));
    }
    normalize(outline);
    return outline;
}

ShapeOutline clipBelow(const ShapeOutline& outline, bool vertical, float limit) {
    ShapeOutline clipped;
    clipped.closed = outline.closed;
    const auto coordinate = [vertical](Vec2 p) { return vertical ? p.y : p.x; };
    const auto& points = outline.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        const bool pInside = coordinate(p) <= limit;
        const bool qInside = coordinate(q) <= limit;
        if (pInside) clipped.points.push_back(p);
        if (pInside != qInside) {
            const float t = (limit - coordinate(p)) / (coordinate(q) - coordinate(p));
            clipped.points.push_back(p + (q - p) * t);
        }
    }
    normalize(clipped);
    Vec2 sum;
    for (const Vec2& p : clipped.points) sum += p;
    clipped.fanCenter =
        clipped.points.empty() ? outline.fanCenter : sum / static_cast<float>(clipped.points.size());
    return clipped;
}

std::vector<Vec2> offset(const ShapeOutline& outline, float distance) {
    const auto& points = outline.points;
    const std::size_t count = points.size();
    std::vector<Vec2> moved(points);
    if (count < 2) return moved;
    for (std::size_t i = 0; i < count; ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == count;
        Vec2 before;
        Vec2 after;
        if (!outline.closed && first) {
            before = after = outwardNormal(points[0], points[1]);
        } else if (!outline.closed && last) {
            before = after = outwardNormal(points[count - 2], points[count - 1]);
        } else {
            before = outwardNormal(points[(i + count - 1) % count], points[i]);
            after = outwardNormal(points[i], points[(i + 1) % count]);
        }
        const Vec2 direction = (before + after).normalized();
        const float along = before.x * direction.x + before.y * direction.y;
        // Sharp corners would push a mitre far out; beyond four times the distance it is cut off.
        const float reach = distance / std::max(along, 0.25f);
        moved[i] = points[i] + direction * reach;
    }
    return moved;
}

}  // namespace engine::ShapeGeometry
