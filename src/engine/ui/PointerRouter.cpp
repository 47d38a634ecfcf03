/*
 * Routes pointer, wheel, key and text events to controls through three pieces of shared state: the
 * presses by pointer id, the hovered control and the focused one. A press is entered by down, fed
 * to its control or handed to a scroll area by move, and removed by up, which may click. Keys and
 * text follow the focus instead of the pointer. The state holds raw pointers and callbacks can
 * hide or destroy controls, so release has to be called for a control that goes away, and down and
 * move look things up again after callbacks.
 */
#include "engine/ui/PointerRouter.h"

#include <SDL.h>

#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Ui.h"

namespace engine {

Selectable* PointerRouter::controlAt(Vec2 screenPoint) const {
    GameObject* hit = ui_.elementAt(screenPoint);
    return hit ? ui_.controlOf(*hit) : nullptr;
}

bool PointerRouter::down(PointerId pointer, Vec2 screenPoint) {
    Selectable* control = controlAt(screenPoint);
    // Ends the old focus before the press reaches its target, unless keepsFocusFor lets it stay. A
    // press on no control clears it too.
    if (focused_ && focused_ != control && !(control && focused_->keepsFocusFor(*control))) clearFocus();
    // The focus change may have hidden or destroyed what was under the pointer.
    control = controlAt(screenPoint);
    // An element without a control still takes the press, but no entry is stored for it, so the
    // pointer's later moves and release do not count as taken.
    if (!control) return ui_.elementAt(screenPoint) != nullptr;
    // Stored before the callbacks so that release can reach it, and stored for a control that is
    // not interactable too: its moves and release then still count as taken.
    pointers_[pointer] = {control, nullptr, screenPoint, screenPoint};
    if (control->interactable()) {
        control->setPressed(true);
        control->pointerDown(screenPoint);
    }
    return true;
}

bool PointerRouter::move(PointerId pointer, Vec2 screenPoint, bool hovers) {
    if (hovers) {
        Selectable* under = controlAt(screenPoint);
        if (under != hovered_) {
            if (hovered_) hovered_->setHovered(false);
            hovered_ = under;
            if (hovered_) hovered_->setHovered(true);
        }
    }
    auto found = pointers_.find(pointer);
    // Hovering alone does not count as taken; only a held press does.
    if (found == pointers_.end()) return false;
    Pointer& held = found->second;
    if (held.scrolling) {
        held.scrolling->pointerDrag(screenPoint);
    } else if (held.pressed && held.pressed->interactable()) {
        if (held.pressed->keepsDrag()) {
            held.pressed->pointerDrag(screenPoint);
        } else if ((screenPoint - held.pressedAt).length() > kDragThreshold) {
            ScrollArea* area = ui_.scrollAreaAround(held.pressed->gameObject());
            // With no area around it the control stays pressed, and can still click after a long
            // drag if the pointer comes back to it.
            if (area) {
                Selectable* dropped = held.pressed;
                held.pressed = nullptr;
                held.scrolling = area;
                // The area starts from the previous position, not the press point, so the content
                // does not jump by the threshold: pressed at y 100, last at 108 and now at 112, it
                // scrolls by 4 pixels' worth, not 12.
                area->pointerDown(held.last);
                dropped->setPressed(false);
                dropped->pointerUp(screenPoint);
                // The callbacks may have released the area; look the pointer up again.
                found = pointers_.find(pointer);
                if (found != pointers_.end() && found->second.scrolling)
                    found->second.scrolling->pointerDrag(screenPoint);
            }
        }
    }
    found = pointers_.find(pointer);
    if (found != pointers_.end()) found->second.last = screenPoint;
    return true;
}

bool PointerRouter::up(PointerId pointer, Vec2 screenPoint) {
    const auto found = pointers_.find(pointer);
    if (found == pointers_.end()) return false;
    // Copied and erased before any callback, so the press is already over if one of them comes
    // back into the router.
    const Pointer held = found->second;
    pointers_.erase(found);
    if (held.scrolling) {
        held.scrolling->pointerUp(screenPoint);
        return true;
    }
    Selectable* control = held.pressed;
    if (!control) return true;
    // Read before the callbacks: a control that is not interactable at this point gets neither
    // pointerUp nor a click.
    const bool wasInteractable = control->interactable();
    control->setPressed(false);
    if (wasInteractable) control->pointerUp(screenPoint);
    // pointerUp may have released the control; it clicks only if it is still the one under the pointer.
    if (wasInteractable && controlAt(screenPoint) == control && control->interactable() &&
        control->isActiveAndEnabled()) {
        control->click();
    }
    return true;
}

bool PointerRouter::wheel(Vec2 screenPoint, float notches) {
    GameObject* hit = ui_.elementAt(screenPoint);
    if (!hit) return false;
    if (ScrollArea* area = ui_.scrollAreaAround(*hit); area && area->interactable()) {
        area->wheel(notches);
    }
    // An element outside any scroll area still takes the wheel.
    return true;
}

bool PointerRouter::key(std::int32_t keycode, std::uint16_t modifiers) {
    Selectable* control = focused_;
    if (!control) return false;
    if (auto* field = dynamic_cast<InputField*>(control)) return fieldKey(*field, keycode, modifiers);
    // Tab is handled before the control sees it, Escape only after focusedKey has declined it.
    if (keycode == SDLK_TAB) {
        focusNeighbour((modifiers & KMOD_SHIFT) != 0);
        return true;
    }
    if (control->focusedKey(keycode, modifiers)) return true;
    if (keycode == SDLK_ESCAPE) {
        clearFocus();
        return true;
    }
    return false;
}

bool PointerRouter::fieldKey(InputField& field, std::int32_t keycode, std::uint16_t modifiers) {
    // While an input method composes, its own keys (arrows, Enter, Backspace) edit the composition.
    if (!field.composition().empty()) return true;
    switch (keycode) {
        case SDLK_BACKSPACE:
            field.backspace();
            break;
        case SDLK_DELETE:
            field.deleteForward();
            break;
        case SDLK_LEFT:
            field.moveCaret(InputField::CaretMove::Left);
            break;
        case SDLK_RIGHT:
            field.moveCaret(InputField::CaretMove::Right);
            break;
        case SDLK_HOME:
            field.moveCaret(InputField::CaretMove::Home);
            break;
        case SDLK_END:
            field.moveCaret(InputField::CaretMove::End);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Ending the edit comes first, so the field is no longer focused when the submit is
            // notified.
            clearFocus();
            // The end of the edit may have hidden the field (and with it its form).
            if (field.isActiveAndEnabled()) field.notifySubmit();
            break;
        case SDLK_ESCAPE:
            clearFocus();
            break;
        case SDLK_TAB:
            focusNeighbour((modifiers & KMOD_SHIFT) != 0);
            break;
        case SDLK_v:
            // A plain v does nothing here, since typed characters come in through text.
            if (modifiers & KMOD_CTRL) {
                if (char* pasted = SDL_GetClipboardText()) {
                    field.insert(pasted);
                    SDL_free(pasted);
                }
            }
            break;
        default:
            break;
    }
    return true;
}

void PointerRouter::focusNeighbour(bool backwards) {
    if (!focused_) return;
    // An open list would cover the controls the focus moves to.
    focused_->collapse();
    if (Selectable* next = ui_.neighbourControl(*focused_, backwards)) {
        focus(*next);
    } else {
        clearFocus();
    }
}

bool PointerRouter::text(std::string_view utf8) {
    InputField* field = focused();
    if (!field) return false;
    field->insert(utf8);
    return true;
}

bool PointerRouter::composition(std::string_view utf8) {
    InputField* field = focused();
    if (!field) return false;
    field->setComposition(utf8);
    return true;
}

InputField* PointerRouter::focused() const { return dynamic_cast<InputField*>(focused_); }

void PointerRouter::focus(Selectable& control) {
    if (focused_ == &control) return;
    clearFocus();
    focused_ = &control;
    control.setFocused(true);
    if (!dynamic_cast<InputField*>(&control)) return;
    // The input method places its candidates by the field; phones show their keyboard.
    if (const auto frame = ui_.frameOf(control.gameObject())) {
        const UiRect bounds = frame->screenBounds();
        SDL_Rect area{static_cast<int>(bounds.min.x), static_cast<int>(bounds.min.y),
                      static_cast<int>(bounds.size.x), static_cast<int>(bounds.size.y)};
        SDL_SetTextInputRect(&area);
    }
    SDL_StartTextInput();
}

void PointerRouter::clearFocus() {
    Selectable* control = focused_;
    if (!control) return;
    // Cleared before the callbacks, so a nested clearFocus returns at once and does not end the
    // same edit twice.
    focused_ = nullptr;
    control->setFocused(false);
    if (auto* field = dynamic_cast<InputField*>(control)) {
        SDL_StopTextInput();
        field->notifyEndEdit();
    }
}

void PointerRouter::release(const Selectable& control) {
    // Entries are emptied, not erased: up still finds the pointer, reports it as taken and clicks
    // nothing.
    for (auto& [id, held] : pointers_) {
        if (held.pressed == &control) held.pressed = nullptr;
        if (held.scrolling == &control) held.scrolling = nullptr;
    }
    if (hovered_ == &control) hovered_ = nullptr;
    if (focused_ != nullptr && focused_ == &control) {
        // Asked first, because focused() reads focused_, which is cleared below.
        const bool field = focused() != nullptr;
        focused_->setFocused(false);
        focused_ = nullptr;
        if (field) SDL_StopTextInput();
    }
}

}  // namespace engine
