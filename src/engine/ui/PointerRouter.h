#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/Vec2.h"

namespace engine {

class InputField;
class ScrollArea;
class Selectable;
class Ui;

/// Pointers and keyboard focus. Each pointer (the mouse, every finger, the automation driver) presses
/// the control at the top of the canvases under it; the press clicks when the pointer goes up over the
/// same control. A drag of more than a few pixels from a control that does not keep its drags hands the
/// press to the nearest scroll area around it, which then scrolls instead of the click. A press anywhere
/// but on the focused control takes its focus away (and ends an input field's edit).
class PointerRouter {
  public:
    using PointerId = std::int64_t;
    static constexpr float kDragThreshold = 10.0f;  ///< pixels

    explicit PointerRouter(Ui& ui) : ui_(ui) {}

    /// Each returns whether the interface took the event (something was under the pointer or held).
    bool down(PointerId pointer, Vec2 screenPoint);
    bool move(PointerId pointer, Vec2 screenPoint, bool hovers);
    bool up(PointerId pointer, Vec2 screenPoint);
    bool wheel(Vec2 screenPoint, float notches);

    /// Keys for the focused control; true when it took the key. A focused input field takes every key:
    /// Enter ends the edit and submits. Tab and Shift+Tab move to the next or previous control a person
    /// can reach; Escape ends the focus once the control has no use for it.
    bool key(std::int32_t keycode, std::uint16_t modifiers);
    bool text(std::string_view utf8);
    /// The input method's text being composed for the focused field.
    bool composition(std::string_view utf8);

    /// The focused input field, if the focus is on one.
    InputField* focused() const;
    Selectable* focusedControl() const { return focused_; }
    /// Focuses `control`, ending the edit of the field focused before.
    void focus(Selectable& control);
    /// Takes the focus away, ending a field's edit.
    void clearFocus();

    /// Forgets a control that is going away or was disabled (no end of edit, no click).
    void release(const Selectable& control);

  private:
    struct Pointer {
        Selectable* pressed = nullptr;
        ScrollArea* scrolling = nullptr;
        Vec2 pressedAt;
        Vec2 last;
    };
    Selectable* controlAt(Vec2 screenPoint) const;
    bool fieldKey(InputField& field, std::int32_t keycode, std::uint16_t modifiers);
    void focusNeighbour(bool backwards);

    Ui& ui_;
    std::map<PointerId, Pointer> pointers_;
    Selectable* hovered_ = nullptr;
    Selectable* focused_ = nullptr;
};

}  // namespace engine
