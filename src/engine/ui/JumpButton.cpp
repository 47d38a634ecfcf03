/*
 * Keeps held_ in step with the touch Jump button, so disabling sends a release only while held.
 */
#include "engine/ui/JumpButton.h"

#include "engine/Engine.h"
#include "engine/Input.h"

namespace engine {

void JumpButton::hold(bool down) {
    held_ = down;
    engine().input().setButton(Input::Source::Touch, Input::Button::Jump, down);
}

void JumpButton::onDisable() {
    if (held_) hold(false);
    Selectable::onDisable();
}

}  // namespace engine
