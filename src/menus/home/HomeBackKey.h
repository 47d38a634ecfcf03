#pragma once

#include "engine/Component.h"

/// The system's back action on the home screen (Escape, a phone's back key): closes the message box
/// when one is up, otherwise does what the Back button does. Ignored while the loading overlay waits.
class HomeBackKey : public engine::Component {
  public:
    void update() override;
};
