#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

/// The on-screen stick: a round base with a knob. A pointer pressed on the base drags the knob within
/// the base's radius and feeds the horizontal deflection (−1…1) to the touch source of the virtual axis
/// "Horizontal"; letting go (or `resetJoystick`, or hiding the stick) puts the knob back at rest and the
/// axis to 0.
class OnScreenJoystick : public Selectable {
  public:
    /// `knob` must be a child anchored at the base's centre.
    void setKnob(RectTransform* knob) { knob_ = knob; }
    RectTransform* knob() const { return knob_; }
    /// The horizontal deflection last fed to the axis.
    float value() const { return value_; }
    void resetJoystick();

    void pointerDown(Vec2 screenPoint) override { pointerDrag(screenPoint); }
    void pointerDrag(Vec2 screenPoint) override;
    void pointerUp(Vec2 /*screenPoint*/) override { resetJoystick(); }
    bool keepsDrag() const override { return true; }
    std::string_view kind() const override { return "joystick"; }
    void awake() override;
    void onDisable() override;

  private:
    RectTransform* knob_ = nullptr;
    float value_ = 0.0f;
};

}  // namespace engine
