#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

/// A viewport onto a taller content element that scrolls vertically with the mouse wheel and with drags
/// (a drag that starts on a button inside it scrolls instead of clicking). Children are cut to its rect.
///
/// The content is a child anchored to the top edge (pivot on its top); its height is the scrolled extent
/// and its anchored y is the scroll offset: 0 shows the top, larger values show rows further down.
class ScrollArea : public Selectable {
  public:
    static constexpr float kWheelStep = 90.0f;  ///< canvas units per wheel notch

    RectTransform* content() const { return content_; }
    /// `content` must be a child of this element.
    void setContent(RectTransform* content) { content_ = content; }

    float scrollOffset() const;
    /// Clamped to 0 … `maxScrollOffset`.
    void setScrollOffset(float offset);
    void scrollBy(float canvasUnits) { setScrollOffset(scrollOffset() + canvasUnits); }
    /// How far the content reaches below the viewport; 0 when it fits.
    float maxScrollOffset() const;

    /// The mouse wheel over the area; positive notches scroll towards the top.
    virtual void wheel(float notches) { scrollBy(-notches * kWheelStep); }
    /// A left (-1) or right (+1) arrow key while the area is on show; true when it used the key.
    virtual bool arrowKey(int /*direction*/) { return false; }

    void pointerDown(Vec2 screenPoint) override;
    void pointerDrag(Vec2 screenPoint) override;
    bool keepsDrag() const override { return true; }
    std::string_view kind() const override { return "scroll"; }
    int kindRank() const override { return 3; }
    bool clipsChildren() const override { return true; }
    /// A slim bar at the right edge while the content is taller than the viewport.
    void drawOverlay(UiPainter& painter, const UiFrame& frame) override;
    void awake() override;

  private:
    RectTransform* content_ = nullptr;
    Vec2 lastPointer_;
};

}  // namespace engine
