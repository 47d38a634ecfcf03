#pragma once

#include <memory>
#include <vector>

#include "engine/Input.h"

// SDL's own declarations of these types; its header stays in the .cpp.
union SDL_Event;
struct _SDL_GameController;

/// Feeds the keyboard (arrows or A/D, space or W or up, Escape or the back key) and gamepads into the
/// virtual controls.
class DeviceInput {
  public:
    /// Starts SDL's gamepad support, without which no controller is ever announced.
    explicit DeviceInput(engine::Input& input);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    /// True when the event was a keyboard or gamepad event (touches go on to the interface).
    bool handle(const SDL_Event& event);

  private:
    void updateKeyboardAxis();
    void openController(int deviceIndex);

    struct ControllerCloser {
        void operator()(_SDL_GameController* controller) const;
    };
    engine::Input& input_;
    bool left_ = false;
    bool right_ = false;
    int jumpKeysHeld_ = 0;
    bool gamepads_ = false;  ///< SDL's gamepad support started for this object
    std::vector<std::unique_ptr<_SDL_GameController, ControllerCloser>> controllers_;
};
