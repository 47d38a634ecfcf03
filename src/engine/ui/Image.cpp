/*
 * Limits how much of an image is filled and leaves the drawing to the painter.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiPainter.h"

namespace engine {

void Image::setFill(FillMethod method, float amount) {
    fillMethod_ = method;
    // std::clamp would let NaN through, so a non-finite amount counts as full.
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 1.0f;
}

void Image::draw(UiPainter& painter, const UiFrame& frame) { painter.drawImage(*this, frame); }

}  // namespace engine
