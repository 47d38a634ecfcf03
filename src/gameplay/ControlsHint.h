#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// A picture and its caption that explain the controls the person is using: the on-screen joystick and
/// jump button after a touch, the keys otherwise.
class ControlsHint : public engine::Component {
  public:
    struct Variant {
        std::string sprite;
        std::string caption;
    };

    engine::Image* picture = nullptr;
    engine::Text* caption = nullptr;
    Variant touch;
    Variant keys;

    void onEnable() override { update(); }
    void update() override;
};
