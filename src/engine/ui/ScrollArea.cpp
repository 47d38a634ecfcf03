/*
 * Scrolls by moving the content's anchored y, which is the only store of the offset. Wheel and
 * drag steps both pass through setScrollOffset, which clamps them against the current layout; the
 * bar is derived from the same values when drawn.
 */
#include "engine/ui/ScrollArea.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"

namespace engine {

float ScrollArea::scrollOffset() const { return content_ ? content_->anchoredPosition().y : 0.0f; }

void ScrollArea::setScrollOffset(float offset) {
    if (!content_) return;
    const Vec2 position = content_->anchoredPosition();
    content_->setAnchoredPosition({position.x, std::clamp(offset, 0.0f, maxScrollOffset())});
}

float ScrollArea::maxScrollOffset() const {
    if (!content_) return 0.0f;
    // Without a frame there is no viewport to measure, so the range is 0 and setting an offset
    // returns the content to the top.
    const auto frame = ui().frameOf(gameObject());
    if (!frame) return 0.0f;
    const float viewport = frame->rect.size.y;
    const float extent = content_->rectFor(frame->rect.size).size.y;
    return std::max(0.0f, extent - viewport);
}

void ScrollArea::pointerDown(Vec2 screenPoint) { lastPointer_ = screenPoint; }

void ScrollArea::pointerDrag(Vec2 screenPoint) {
    const auto frame = ui().frameOf(gameObject());
    const auto toLocal = frame ? frame->toScreen.inverse() : std::nullopt;
    if (toLocal) {
        const Vec2 from = toLocal->apply(lastPointer_);
        const Vec2 to = toLocal->apply(screenPoint);
        // The content follows the finger: dragging up shows rows further down.
        scrollBy(to.y - from.y);
    }
    // Updated even when the frame cannot be inverted, so the next drag does not include the
    // skipped movement.
    lastPointer_ = screenPoint;
}

void ScrollArea::drawOverlay(UiPainter& painter, const UiFrame& frame) {
    if (!content_) return;
    const float viewport = frame.rect.size.y;
    const float extent = content_->rectFor(frame.rect.size).size.y;
    if (viewport <= 0.0f || extent <= viewport + 0.5f) return;
    // With a viewport of 400 and an extent of 1600 the bar is 100 high; at offset 600 of 1200 its
    // top lies 150 below the upper edge.
    const float barHeight = std::max(viewport * viewport / extent, 40.0f);
    const float reached = std::clamp(scrollOffset() / (extent - viewport), 0.0f, 1.0f);
    const float top = frame.rect.max().y - (viewport - barHeight) * reached;
    painter.fillRect(frame, {{frame.rect.max().x - 10.0f, top - barHeight}, {6.0f, barHeight}},
                     {255, 255, 255, 80});
}

void ScrollArea::awake() {
    Selectable::awake();
    setTinted(false);
}

}  // namespace engine
