/*
 * Fits a canvas to the screen and keeps it registered with the engine's Ui. Waking makes sure the
 * object has a RectTransform tied to this canvas and takes a serial; enabling and disabling then
 * add and remove the canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

float Canvas::scaleFactor(Vec2 screenSize) const {
    // The smaller ratio makes both sides fit: 960 × 1080 pixels give min(0.5, 1) = 0.5, so the
    // canvas measures 1920 × 2160 units.
    return std::min(screenSize.x / kReferenceSize.x, screenSize.y / kReferenceSize.y);
}

UiFrame Canvas::rootFrame(Vec2 screenSize) const {
    // The floor keeps the division below from dividing by zero on a screen without width or
    // height.
    const float scale = std::max(scaleFactor(screenSize), 1e-6f);
    const Vec2 size = screenSize / scale;
    // Canvas units are y up around the screen's centre; pixels are y down from its top-left corner.
    const Affine2 toScreen{scale, 0.0f, 0.0f, -scale, screenSize.x * 0.5f, screenSize.y * 0.5f};
    return {{size * -0.5f, size}, toScreen};
}

void Canvas::awake() {
    RectTransform* rect = gameObject().getComponent<RectTransform>();
    if (!rect) rect = &gameObject().addComponent<RectTransform>();
    rect->canvasRoot_ = this;
    serial_ = engine().ui().nextCanvasSerial();
}

void Canvas::onEnable() { engine().ui().addCanvas(*this); }

void Canvas::onDisable() { engine().ui().removeCanvas(*this); }

}  // namespace engine
