#pragma once

#include "engine/Component.h"

/// Turns its interface element continuously while the element is shown: one clockwise turn every two
/// seconds, each turn starting again from the angle the element had when it was shown.
class LocalAnimation : public engine::Component {
  public:
    bool roundAnim = false;

    void onEnable() override;
    void onDisable() override;
};
