/*
 * Derives one state from the interactable, pressed and hovered flags and shows it on a target
 * graphic as a tint and, if set, a swapped sprite. The setters here store their value and call
 * refreshTint, which works out the whole look afresh, so their order does not matter. awake finds
 * a target when none was given, and onDisable drops the pointer state and has the Ui release the
 * control.
 */
#include "engine/ui/Selectable.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiTheme.h"

namespace engine {

void Selectable::setInteractable(bool interactable) {
    interactable_ = interactable;
    refreshTint();
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    // The graphic being let go would otherwise keep the tint of the last state.
    if (target_) target_->setTint(Color::white());
    target_ = graphic;
    refreshTint();
}

void Selectable::setTinted(bool tinted) {
    tinted_ = tinted;
    refreshTint();
}

// The order of the tests is the priority: a control that is both hovered and pressed is Pressed,
// and one that is not interactable is Disabled whatever the pointer does.
Selectable::State Selectable::state() const {
    if (!interactable_) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::setHovered(bool hovered) {
    hovered_ = hovered;
    refreshTint();
}

void Selectable::setPressed(bool pressed) {
    pressed_ = pressed;
    refreshTint();
}

void Selectable::setDisabledSprite(std::string sprite) {
    disabledSprite_ = std::move(sprite);
    refreshTint();
}

void Selectable::refreshTint() {
    // Setters may run before awake has found a target; their values are stored and applied then.
    if (!target_) return;
    if (!disabledSprite_.empty()) {
        if (auto* image = dynamic_cast<Image*>(target_)) {
            // The image's own sprite, taken before the first swap.
            if (!enabledSprite_) enabledSprite_ = image->sprite();
            image->setSprite(state() == State::Disabled ? disabledSprite_ : *enabledSprite_);
        }
    }
    // Turning tints off leaves the sprite swap above in force.
    if (!tinted_) {
        target_->setTint(Color::white());
        return;
    }
    switch (state()) {
        case State::Normal:
            target_->setTint(tints_.normal);
            break;
        case State::Highlighted:
            target_->setTint(tints_.highlighted);
            break;
        case State::Pressed:
            target_->setTint(tints_.pressed);
            break;
        case State::Disabled:
            target_->setTint(tints_.disabled);
            break;
    }
}

void Selectable::awake() {
    UiBehaviour::awake();
    // A graphic set before awake takes precedence over the one found on the object.
    if (!target_) target_ = gameObject().getComponent<Graphic>();
    refreshTint();
}

void Selectable::drawFocusMark(UiPainter& painter, const UiFrame& frame) const {
    if (!focused_) return;
    constexpr float kWidth = 5.0f;
    const Color kMark = UiTheme::kAccent;
    const UiRect& r = frame.rect;
    painter.fillRect(frame, {r.min, {r.size.x, kWidth}}, kMark);
    painter.fillRect(frame, {{r.min.x, r.max().y - kWidth}, {r.size.x, kWidth}}, kMark);
    // The side bars stop short of the top and bottom ones so that no corner is painted twice: a
    // 100 by 40 rect gets two bars of 100 by 5 and two of 5 by 30.
    painter.fillRect(frame, {{r.min.x, r.min.y + kWidth}, {kWidth, r.size.y - 2.0f * kWidth}}, kMark);
    painter.fillRect(frame, {{r.max().x - kWidth, r.min.y + kWidth}, {kWidth, r.size.y - 2.0f * kWidth}},
                     kMark);
}

void Selectable::onEnable() { refreshTint(); }

void Selectable::onDisable() {
    // Cleared so that the control does not come back highlighted or pressed when it is enabled
    // again.
    hovered_ = false;
    pressed_ = false;
    refreshTint();
    ui().releaseSelectable(*this);
}

}  // namespace engine
