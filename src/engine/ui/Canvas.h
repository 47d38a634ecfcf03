#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class RectTransform;

/// The root of one tree of interface elements, laid out in canvas units on a reference resolution of
/// 1920 × 1080. The canvas covers the whole screen: its rect is the screen divided by the scale factor,
/// centred, so a 1920 × 1080 layout always fits and elements anchored to an edge stay on that edge.
/// Canvases draw after the world, in ascending sort order; among equal orders the one that woke first
/// draws first. The topmost canvas gets the pointer first.
class Canvas : public Component {
  public:
    static constexpr Vec2 kReferenceSize{1920.0f, 1080.0f};

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    /// Pixels per canvas unit on a screen of `screenSize` pixels: the reference rect always fits.
    float scaleFactor(Vec2 screenSize) const;
    /// The canvas rect (centred on the screen, y up) and its map to screen pixels (y down).
    UiFrame rootFrame(Vec2 screenSize) const;
    std::uint64_t serial() const { return serial_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    int sortOrder_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
