#pragma once

#include "engine/render/Color.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

/// Channel-wise product, as a tint modulates a colour.
constexpr Color modulate(Color a, Color b) {
    const auto mix = [](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((x * y + 127) / 255);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

/// A part that paints: a colour and whether the pointer stops at it.
class Graphic : public UiBehaviour {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    /// A raycast target catches the pointer over its rect, so nothing below it gets a click.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }
    /// The tint of a control's state (hover, pressed, disabled), multiplied in when drawn; `color` keeps
    /// the colour the game set.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    Color drawColor() const { return modulate(color_, tint_); }
    bool catchesPointer() const override { return raycastTarget_; }

  protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

  private:
    Color color_;
    Color tint_;
    bool raycastTarget_;
};

}  // namespace engine
