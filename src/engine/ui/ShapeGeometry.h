#pragma once

#include <vector>

#include "engine/Vec2.h"
#include "engine/ui/UiFrame.h"

namespace engine {

/// A polygon that is star-shaped about `fanCenter`, its points counter-clockwise (y up), or an open
/// path (a ring's arc).
struct ShapeOutline {
    std::vector<Vec2> points;
    Vec2 fanCenter;
    bool closed = true;
};

/// Outlines of the shapes the interface draws, in an element's own units. `segmentsPerQuarter` says how
/// finely curves are cut.
namespace ShapeGeometry {

ShapeOutline roundedRect(const UiRect& rect, float radius, int segmentsPerQuarter);
ShapeOutline ellipse(const UiRect& rect, int segmentsPerQuarter);
/// Part of an ellipse's rim, clockwise from the top over `fraction` of a turn (an open path).
ShapeOutline ellipseArc(const UiRect& rect, float fraction, int segmentsPerQuarter);
/// A pie of `fraction` of a turn, clockwise from the top, bounded by the rect (ellipse when `round`).
ShapeOutline pie(const UiRect& rect, float fraction, bool round, int segmentsPerQuarter);
/// The part of the outline left of x = `limit` (horizontal fill) or below y = `limit` (vertical fill).
ShapeOutline clipBelow(const ShapeOutline& outline, bool vertical, float limit);
/// Every point moved outward by `distance` (inward when negative) along the mitred normals.
std::vector<Vec2> offset(const ShapeOutline& outline, float distance);
/// Counter-clockwise order, repeated points removed.
void normalize(ShapeOutline& outline);

}  // namespace ShapeGeometry

}  // namespace engine
