#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

/// The on-screen jump button: holds the touch source of the virtual button "Jump" down while a pointer
/// presses it; letting go or hiding the button releases it.
class JumpButton : public Selectable {
  public:
    bool held() const { return held_; }

    void pointerDown(Vec2 /*screenPoint*/) override { hold(true); }
    void pointerUp(Vec2 /*screenPoint*/) override { hold(false); }
    bool keepsDrag() const override { return true; }
    std::string_view kind() const override { return "jump"; }
    void onDisable() override;

  private:
    void hold(bool down);
    bool held_ = false;
};

}  // namespace engine
