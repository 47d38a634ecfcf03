// Gamepads reach the virtual controls: a controller plugged in is opened and its stick and buttons move
// the footballer. A virtual joystick of SDL's stands in for the device.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/DeviceInput.h"

namespace {

using engine::Input;

class GamepadInput : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    /// Hands every waiting event to `devices`, as the window loop does.
    void pump(DeviceInput& devices) {
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) devices.handle(event);
    }
};

TEST_F(GamepadInput, APluggedInControllerMovesAndJumps) {
    Input input;
    DeviceInput devices(input);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump(devices);
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr) << "the controller was not opened when it was plugged in";

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    pump(devices);
    input.beginFrame();  // a frame takes what the devices set
    EXPECT_FLOAT_EQ(input.axis(Input::Axis::Horizontal), 1.0f);
    EXPECT_TRUE(input.button(Input::Button::Jump));

    SDL_JoystickDetachVirtual(index);
    pump(devices);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.axis(Input::Axis::Horizontal), 0.0f) << "an unplugged controller lets go";
}

}  // namespace
