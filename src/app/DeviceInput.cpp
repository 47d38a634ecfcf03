/*
 * Translates SDL events from the keyboard, gamepads and touch screen into calls on engine::Input,
 * tagging each with the source it came from. The caller hands events one by one to handle, whose
 * result says whether the event is used up or should still go to the interface. Key state is
 * remembered between events because the axis and the jump button each depend on several keys at
 * once. Gamepads are opened when SDL announces them and stay open until they are removed or the
 * object goes.
 */
#include "app/DeviceInput.h"

#include <SDL.h>

#include <algorithm>

namespace {

// A fraction of the stick's full travel: a raw 8191 gives 0.24998 and counts as centred, 8192
// gives 0.25001 and passes.
constexpr float kStickDeadZone = 0.25f;
using Source = engine::Input::Source;

}  // namespace

DeviceInput::DeviceInput(engine::Input& input)
    : input_(input), gamepads_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

DeviceInput::~DeviceInput() {
    // The controllers must be closed while the subsystem is still up; left to the member's own
    // destruction, they would be closed after SDL_QuitSubSystem.
    controllers_.clear();
    // SDL counts the starts of a subsystem, so only a start that succeeded may be matched by a
    // quit.
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DeviceInput::ControllerCloser::operator()(SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

void DeviceInput::updateKeyboardAxis() {
    // Both directions held cancel out (1 - 1 = 0), and letting go of one gives the other its full
    // value at once.
    const float value = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    input_.setAxis(Source::Keyboard, engine::Input::Axis::Horizontal, value);
}

void DeviceInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        controllers_.emplace_back(controller);
}

bool DeviceInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            // Repeats stop here, before any state changes: a held space counts once in
            // jumpKeysHeld_ and a held arrow presses Previous once.
            if (event.key.repeat) return true;
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT:
                case SDL_SCANCODE_A:
                    left_ = down;
                    updateKeyboardAxis();
                    // Only the arrow also turns pages; A moves the axis alone.
                    if (down && event.key.keysym.scancode == SDL_SCANCODE_LEFT)
                        input_.pressKey(engine::Input::Key::Previous);
                    break;
                case SDL_SCANCODE_RIGHT:
                case SDL_SCANCODE_D:
                    right_ = down;
                    updateKeyboardAxis();
                    if (down && event.key.keysym.scancode == SDL_SCANCODE_RIGHT)
                        input_.pressKey(engine::Input::Key::Next);
                    break;
                case SDL_SCANCODE_P:
                    if (down) input_.pressKey(engine::Input::Key::Pause);
                    break;
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                    if (down) input_.pressKey(engine::Input::Key::Confirm);
                    return false;  // the interface may act on it too
                case SDL_SCANCODE_SPACE:
                case SDL_SCANCODE_W:
                case SDL_SCANCODE_UP:
                    // Three keys share the button, so it is let go with the last of them: space
                    // and W down make 2, space up leaves 1 and the jump stays held. The floor of 0
                    // absorbs a release whose press went to the interface instead.
                    jumpKeysHeld_ = std::max(0, jumpKeysHeld_ + (down ? 1 : -1));
                    input_.setButton(Source::Keyboard, engine::Input::Button::Jump, jumpKeysHeld_ > 0);
                    break;
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK:
                    if (down) input_.pressBack();
                    break;
                default:
                    return false;
            }
            return true;
        }
        case SDL_FINGERDOWN:
            // A finger on the screen means the on-screen controls; the interface still gets the touch.
            input_.noteUsed(Source::Touch);
            return false;
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is an instance id, while in the added event it is a device index, so
            // the two cannot be compared. Erasing the entry closes the controller through
            // ControllerCloser.
            std::erase_if(controllers_, [&](const auto& controller) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) ==
                       event.cdevice.which;
            });
            input_.resetSource(Source::Gamepad);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                float value = static_cast<float>(event.caxis.value) / 32767.0f;
                // Values outside the zone are not rescaled, so the axis jumps from 0 to about 0.25
                // at its edge.
                if (value > -kStickDeadZone && value < kStickDeadZone) value = 0.0f;
                input_.setAxis(Source::Gamepad, engine::Input::Axis::Horizontal, value);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                case SDL_CONTROLLER_BUTTON_B:
                    input_.setButton(Source::Gamepad, engine::Input::Button::Jump, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    // The D-pad writes the same axis as the stick, so the later event of the two
                    // decides the value.
                    input_.setAxis(Source::Gamepad, engine::Input::Axis::Horizontal, down ? -1.0f : 0.0f);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    input_.setAxis(Source::Gamepad, engine::Input::Axis::Horizontal, down ? 1.0f : 0.0f);
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}
