/*
 * Merges several input devices into one axis and one button, and turns events that come at any
 * time into state that holds still for a frame. Setters write per-source slots and "since frame"
 * flags; beginFrame() moves those flags to their "this frame" twins, which the button and key
 * queries read. The axis is not latched: axis() reads the slots as they are at the call.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<Input::Axis> Input::axisNamed(std::string_view name) {
    if (name == "Horizontal") return Axis::Horizontal;
    return std::nullopt;
}

std::optional<Input::Key> Input::keyNamed(std::string_view name) {
    if (name == "P") return Key::Pause;
    if (name == "Return") return Key::Confirm;
    if (name == "Right") return Key::Next;
    if (name == "Left") return Key::Previous;
    return std::nullopt;
}

std::optional<Input::Button> Input::buttonNamed(std::string_view name) {
    if (name == "Jump") return Button::Jump;
    return std::nullopt;
}

void Input::setAxis(Source source, Axis /*axis*/, float value) {
    // std::clamp would let a NaN through; an infinity becomes 0 too, not full deflection.
    if (!std::isfinite(value)) value = 0.0f;
    horizontal_[static_cast<std::size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
    if (value != 0.0f) noteUsed(source);
}

void Input::setButton(Source source, Button /*button*/, bool down) {
    auto& held = jump_[static_cast<std::size_t>(source)];
    // Only the change from up to down counts, so key repeat adds no press, but a second source
    // going down while another holds does.
    if (down && !held) pressedSinceFrame_ = true;
    held = down;
    if (down) noteUsed(source);
}

void Input::noteUsed(Source source) {
    if (source != Source::Driver) lastUsed_ = source;
}

void Input::resetSource(Source source) {
    horizontal_[static_cast<std::size_t>(source)] = 0.0f;
    jump_[static_cast<std::size_t>(source)] = false;
}

float Input::axis(Axis /*axis*/) const {
    float strongest = 0.0f;
    for (float value : horizontal_) {
        // On a tie the earlier source wins: keyboard 1 against gamepad -1 gives 1.
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    }
    return strongest;
}

bool Input::button(Button /*button*/) const { return jumpHeld_ || pressedThisFrame_; }

bool Input::buttonDown(Button /*button*/) const { return pressedThisFrame_; }

// A tap that began and ended between two frames never sets jumpHeld_, so it reports no release.
bool Input::buttonUp(Button /*button*/) const { return jumpHeldBefore_ && !jumpHeld_; }

void Input::replayControls(const FrameControls& controls) {
    horizontal_ = controls.axes;
    jump_.fill(false);
    pressedSinceFrame_ = controls.jumpPressed;
}

void Input::beginFrame() {
    jumpHeldBefore_ = jumpHeld_;
    jumpHeld_ = std::any_of(jump_.begin(), jump_.end(), [](bool held) { return held; });
    // A tap that went down and up between two frames still counts as one press.
    pressedThisFrame_ = pressedSinceFrame_;
    pressedSinceFrame_ = false;
    backThisFrame_ = backSinceFrame_;
    backSinceFrame_ = false;
    keysThisFrame_ = keysSinceFrame_;
    keysSinceFrame_ = {};
}

}  // namespace engine
