#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class Canvas;
class UiBehaviour;

/// Common anchor points of the parent rect (0…1 on each axis, y up).
namespace Anchor {
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vec2 kBottomRight{1.0f, 0.0f};
}  // namespace Anchor

/// The layout of an interface element inside its parent's rect, in canvas units with y up:
/// anchors (min and max, fractions of the parent rect), pivot (fraction of the own rect),
/// anchored position (pivot relative to the anchors' reference point) and size delta (the size beyond
/// the anchors' span). Rotation (degrees, counter-clockwise) and scale are the object's local transform
/// and turn and scale the element about its pivot; children inherit both.
class RectTransform : public Component {
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 anchor) { anchorMin_ = anchor; }
    void setAnchorMax(Vec2 anchor) { anchorMax_ = anchor; }
    void setPivot(Vec2 pivot) { pivot_ = pivot; }
    void setAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    void setSizeDelta(Vec2 size) { sizeDelta_ = size; }

    /// Pins the element to one point of the parent: size is then the element's size.
    void setAnchor(Vec2 anchor) { anchorMin_ = anchorMax_ = anchor; }
    /// One point of the parent, a pivot at the same fraction of the element, a position and a size.
    void place(Vec2 anchor, Vec2 position, Vec2 size);
    /// Fills the parent, inset by `insetMin` from its lower-left and `insetMax` from its upper-right.
    void stretch(Vec2 insetMin = {}, Vec2 insetMax = {});

    /// The rect in the element's own frame (origin at the pivot) for a parent rect of `parentSize`.
    UiRect rectFor(Vec2 parentSize) const;
    /// This element's frame inside its parent's frame.
    UiFrame frameIn(const UiFrame& parent) const;

    /// The interface parts on this object, in the order they woke.
    const std::vector<UiBehaviour*>& parts() const { return parts_; }
    /// The canvas when this object is a canvas root.
    Canvas* canvasRoot() const { return canvasRoot_; }

    void awake() override;
    void onDestroy() override;

  private:
    friend class UiBehaviour;
    friend class Canvas;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100.0f, 100.0f};
    std::vector<UiBehaviour*> parts_;
    Canvas* canvasRoot_ = nullptr;
};

}  // namespace engine
