#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Vec2.h"
#include "engine/render/Color.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;

/// The tints a control's graphic takes in each state.
struct StateTints {
    Color normal{255, 255, 255, 255};
    Color highlighted{238, 238, 238, 255};
    Color pressed{200, 200, 200, 255};
    Color disabled{190, 190, 190, 140};
};

/// A part that takes the pointer: buttons, drop-downs, input fields, scroll areas, on-screen controls.
/// It catches the pointer over its whole rect. A control that is not interactable still catches the
/// pointer (nothing below it gets the click) but does nothing and shows its disabled tint.
///
/// The pointer methods are called by the Ui's routing with screen pixels; a callback may activate,
/// deactivate or destroy any object, this one included.
class Selectable : public UiBehaviour {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    /// The graphic that takes the state tints; by default the first graphic on this object.
    Graphic* targetGraphic() const { return target_; }
    void setTargetGraphic(Graphic* graphic);
    StateTints& tints() { return tints_; }
    /// Whether the state tints apply at all.
    bool tinted() const { return tinted_; }
    void setTinted(bool tinted);
    State state() const;
    /// A sprite the target image shows instead of its own while the control is not interactable (the
    /// current tab of a row); empty for none.
    void setDisabledSprite(std::string sprite);

    /// Pointer went down on this control (only while interactable).
    virtual void pointerDown(Vec2 /*screenPoint*/) {}
    /// Pointer moved while held; only controls that keep their drags get this.
    virtual void pointerDrag(Vec2 /*screenPoint*/) {}
    /// Pointer went up, wherever it is; also when the press was handed to a scroll area.
    virtual void pointerUp(Vec2 /*screenPoint*/) {}
    /// Pointer went down and up on this control while it was interactable.
    virtual void click() {}
    /// A control that keeps its drags (a joystick) is never interrupted by a scroll area.
    virtual bool keepsDrag() const { return false; }

    /// Whether the keyboard can work the control: a click focuses it and Tab reaches it.
    virtual bool takesKeyboardFocus() const { return false; }
    bool focused() const { return focused_; }
    /// Focus changes from the Ui's routing.
    virtual void setFocused(bool focused) { focused_ = focused; }
    /// A key while the control has the focus (Tab aside, which the routing keeps); true when used.
    virtual bool focusedKey(std::int32_t /*keycode*/, std::uint16_t /*modifiers*/) { return false; }
    /// Whether a press on `other` leaves this control its focus (a row of its own open list).
    virtual bool keepsFocusFor(const Selectable& /*other*/) const { return false; }
    /// Closes what the control opened over the others (a drop-down's list).
    virtual void collapse() {}
    /// A frame around the control while it has the focus, so that a person sees where the keys go.
    void drawFocusMark(UiPainter& painter, const UiFrame& frame) const;

    /// Pointer state as the routing sees it; they choose the tint.
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    int kindRank() const override { return 4; }
    bool catchesPointer() const override { return true; }
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void refreshTint();

    bool interactable_ = true;
    bool tinted_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    bool focused_ = false;
    Graphic* target_ = nullptr;
    StateTints tints_;
    std::string disabledSprite_;
    std::optional<std::string> enabledSprite_;
};

}  // namespace engine
