/*
 * Turns a pointer position into a knob offset and a horizontal axis value, both worked out in the
 * base's own frame so that the canvas scale cancels out.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

void OnScreenJoystick::pointerDrag(Vec2 screenPoint) {
    const auto frame = ui().frameOf(gameObject());
    const auto toLocal = frame ? frame->toScreen.inverse() : std::nullopt;
    if (!toLocal) return;
    const float radius = std::min(frame->rect.size.x, frame->rect.size.y) * 0.5f;
    // A base without area would divide by zero below.
    if (radius <= 0.0f) return;
    Vec2 offset = toLocal->apply(screenPoint) - frame->rect.center();
    // Shortens the offset to the rim but keeps its direction: with radius 50, (60, 80) becomes
    // (30, 40) and the axis gets 0.6.
    if (offset.length() > radius) offset = offset.normalized() * radius;
    if (knob_) knob_->setAnchoredPosition(offset);
    value_ = std::clamp(offset.x / radius, -1.0f, 1.0f);
    engine().input().setAxis(Input::Source::Touch, Input::Axis::Horizontal, value_);
}

void OnScreenJoystick::resetJoystick() {
    if (knob_) knob_->setAnchoredPosition({});
    value_ = 0.0f;
    engine().input().setAxis(Input::Source::Touch, Input::Axis::Horizontal, 0.0f);
}

void OnScreenJoystick::awake() {
    Selectable::awake();
    setTinted(false);
}

void OnScreenJoystick::onDisable() {
    resetJoystick();
    Selectable::onDisable();
}

}  // namespace engine
