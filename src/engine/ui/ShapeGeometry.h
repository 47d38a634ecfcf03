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
/// finely curves are cut. Each writes into `into`, reusing its storage, so that a shape drawn every frame
/// allocates nothing once the buffers have grown.
namespace ShapeGeometry {

void roundedRect(const UiRect& rect, float radius, int segmentsPerQuarter, ShapeOutline& into);
void ellipse(const UiRect& rect, int segmentsPerQuarter, ShapeOutline& into);
/// Part of an ellipse's rim, clockwise from the top over `fraction` of a turn (an open path).
void ellipseArc(const UiRect& rect, float fraction, int segmentsPerQuarter, ShapeOutline& into);
/// A pie of `fraction` of a turn, clockwise from the top, bounded by the rect (ellipse when `round`).
void pie(const UiRect& rect, float fraction, bool round, int segmentsPerQuarter, ShapeOutline& into);
/// The part of the outline left of x = `limit` (horizontal fill) or below y = `limit` (vertical fill);
/// `into` is another outline than `outline`.
void clipBelow(const ShapeOutline& outline, bool vertical, float limit, ShapeOutline& into);
/// Every point moved outward by `distance` (inward when negative) along the mitred normals.
void offset(const ShapeOutline& outline, float distance, std::vector<Vec2>& into);
/// Counter-clockwise order, repeated points removed.
void normalize(ShapeOutline& outline);

}  // namespace ShapeGeometry

}  // namespace engine
