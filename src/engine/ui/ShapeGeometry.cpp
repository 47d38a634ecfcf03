/*
 * Builds point outlines for rounded rects, ellipses, arcs and pies, and cuts or widens existing
 * ones. The builders empty the caller's outline, append points and finish with normalize, which
 * removes repeats and puts closed outlines in counter-clockwise order. offset depends on both: its
 * normals point outward only for that order, and a repeated point would give an edge without a
 * direction.
 */
#include "engine/ui/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ShapeGeometry {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The shoelace sum: positive for counter-clockwise points with y up, negative for clockwise ones.
// The corners (0,0), (1,0), (1,1), (0,1) give 1.
float signedArea(const std::vector<Vec2>& points) {
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// The edge turned a quarter clockwise. On a counter-clockwise outline the bottom edge runs along
// (1, 0) and yields (0, -1), away from the inside.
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
    // Distances along the ray to the vertical and the horizontal sides; the nearer one is where it
    // leaves the rect. For 200 by 100 at 45 degrees they are about 141 and 71, which gives the
    // offset (50, 50). The huge value stands for a side the ray runs parallel to.
    const float alongX = std::fabs(cosine) > 1e-6f ? half.x / std::fabs(cosine) : 1e30f;
    const float alongY = std::fabs(sine) > 1e-6f ? half.y / std::fabs(sine) : 1e30f;
    const float reach = std::min(alongX, alongY);
    return {center.x + reach * cosine, center.y + reach * sine};
}

}  // namespace

void normalize(ShapeOutline& outline) {
    auto& points = outline.points;
    std::size_t kept = 0;
    for (const Vec2& p : points) {
        // Compacts in place: kept never passes the reading position, so no unread point is
        // overwritten. The limit is a squared length, that is 0.0001 units.
        if (kept == 0 || (p - points[kept - 1]).lengthSquared() > 1e-8f) points[kept++] = p;
    }
    // On a closed outline the last point also borders the first, a pair the loop above does not
    // compare.
    if (outline.closed && kept > 1 && (points[0] - points[kept - 1]).lengthSquared() <= 1e-8f) --kept;
    points.resize(kept);
    // An open path keeps its direction, as its points enclose no area to judge by.
    if (outline.closed && signedArea(points) < 0.0f) std::reverse(points.begin(), points.end());
}

namespace {

/// Empties `into` for a new outline, keeping its storage.
void restart(ShapeOutline& into, Vec2 fanCenter, bool closed = true) {
    into.points.clear();
    into.fanCenter = fanCenter;
    into.closed = closed;
}

}  // namespace

void roundedRect(const UiRect& rect, float radius, int segmentsPerQuarter, ShapeOutline& into) {
    restart(into, rect.center());
    // Half the shorter side is the most that fits: 100 by 40 with radius 30 gets 20. Neighbouring
    // arcs then meet, and normalize merges their shared points. The rect's size must not be
    // negative, since the clamp needs an upper bound of at least 0.
    radius = std::clamp(radius, 0.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.max();
    if (radius <= 0.0f) {
        into.points.insert(into.points.end(), {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
        normalize(into);
        return;
    }
    // Starts at the lower right and goes counter-clockwise, to match the start angles -90, 0, 90
    // and 180 degrees below.
    const Vec2 centers[4] = {{hi.x - radius, lo.y + radius},
                             {hi.x - radius, hi.y - radius},
                             {lo.x + radius, hi.y - radius},
                             {lo.x + radius, lo.y + radius}};
    const int steps = std::max(1, segmentsPerQuarter);
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi * 0.5f + corner * kPi * 0.5f;
        // Both ends of each quarter are included, so the straight sides arise between one arc's
        // last point and the next arc's first; 4 steps give 5 points a corner.
        for (int i = 0; i <= steps; ++i) {
            const float angle = start + (kPi * 0.5f) * static_cast<float>(i) / static_cast<float>(steps);
            into.points.push_back(centers[corner] + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    }
    normalize(into);
}

void ellipse(const UiRect& rect, int segmentsPerQuarter, ShapeOutline& into) {
    restart(into, rect.center());
    const int count = std::max(3, segmentsPerQuarter) * 4;
    for (int i = 0; i < count; ++i) {
        into.points.push_back(rimPoint(rect, 2.0f * kPi * static_cast<float>(i) / count, true));
    }
    normalize(into);
}

void ellipseArc(const UiRect& rect, float fraction, int segmentsPerQuarter, ShapeOutline& into) {
    restart(into, rect.center(), false);
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Segments in proportion to the arc, so that its smoothness matches a full ellipse: 8 per
    // quarter and a fraction of 0.3 give 9.6, rounded up to 10.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(3, segmentsPerQuarter) * 4 * fraction)));
    // Counter-clockwise from the arc's far end, so that the open path runs like a closed outline does.
    const float top = kPi * 0.5f;
    for (int i = 0; i <= steps; ++i) {
        // Sweep falls from the full arc to 0: for a quarter turn the first point is at the right
        // and the last at the top. A fraction of 0 puts both points at the top, and normalize
        // leaves one.
        const float sweep = 2.0f * kPi * fraction * (1.0f - static_cast<float>(i) / steps);
        into.points.push_back(rimPoint(rect, top - sweep, true));
    }
    normalize(into);
}

void pie(const UiRect& rect, float fraction, bool round, int segmentsPerQuarter, ShapeOutline& into) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // A full turn built as below would have a seam from the centre to the top and back, so the
    // plain outline is used instead.
    if (fraction >= 1.0f) {
        if (round)
            ellipse(rect, segmentsPerQuarter, into);
        else
            roundedRect(rect, 0.0f, segmentsPerQuarter, into);
        return;
    }
    restart(into, rect.center());
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(3, segmentsPerQuarter) * 4 * fraction)));
    const float top = kPi * 0.5f;
    // The centre is a corner of the pie; the closed outline runs from it to the far end, along the
    // rim to the top and back.
    into.points.push_back(rect.center());
    for (int i = 0; i <= steps; ++i) {
        const float sweep = 2.0f * kPi * fraction * (1.0f - static_cast<float>(i) / steps);
        into.points.push_back(rimPoint(rect, top - sweep, round));
    }
    normalize(into);
}

// Walks the edges once, keeping inside points and adding one where an edge crosses the limit. A
// point exactly on the limit counts as inside, and the crossing that may repeat it is removed by
// normalize.
void clipBelow(const ShapeOutline& outline, bool vertical, float limit, ShapeOutline& into) {
    restart(into, outline.fanCenter, outline.closed);
    const auto coordinate = [vertical](Vec2 p) { return vertical ? p.y : p.x; };
    const auto& points = outline.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        const bool pInside = coordinate(p) <= limit;
        const bool qInside = coordinate(q) <= limit;
        if (pInside) into.points.push_back(p);
        if (pInside != qInside) {
            // The ends lie on different sides, so the divisor is not zero. From 0 to 10 with a
            // limit of 4, t is 0.4.
            const float t = (limit - coordinate(p)) / (coordinate(q) - coordinate(p));
            into.points.push_back(p + (q - p) * t);
        }
    }
    normalize(into);
    // The old centre may lie in the part cut away, so the fan gets the average of the remaining
    // points; an empty result keeps the old one.
    Vec2 sum;
    for (const Vec2& p : into.points) sum += p;
    if (!into.points.empty()) into.fanCenter = sum / static_cast<float>(into.points.size());
}

void offset(const ShapeOutline& outline, float distance, std::vector<Vec2>& into) {
    const auto& points = outline.points;
    const std::size_t count = points.size();
    // The points are read again while results are written, so into must not be the outline's own
    // vector.
    into.assign(points.begin(), points.end());
    if (count < 2) return;
    for (std::size_t i = 0; i < count; ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == count;
        Vec2 before;
        Vec2 after;
        // The ends of an open path have a single edge, whose normal serves for both sides.
        if (!outline.closed && first) {
            before = after = outwardNormal(points[0], points[1]);
        } else if (!outline.closed && last) {
            before = after = outwardNormal(points[count - 2], points[count - 1]);
        } else {
            before = outwardNormal(points[(i + count - 1) % count], points[i]);
            after = outwardNormal(points[i], points[(i + 1) % count]);
        }
        const Vec2 direction = (before + after).normalized();
        // The cosine between the mitre and an edge normal; dividing by it moves the edges
        // themselves by the full distance. At a right angle it is 0.707, so a distance of 2 moves
        // the corner 2.83, which is 2 along each axis.
        const float along = before.x * direction.x + before.y * direction.y;
        // Sharp corners would push a mitre far out; beyond four times the distance it is cut off.
        const float reach = distance / std::max(along, 0.25f);
        into[i] = points[i] + direction * reach;
    }
}

}  // namespace engine::ShapeGeometry
