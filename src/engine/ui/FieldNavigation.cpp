// Moving the keyboard focus between the controls a person can reach.
#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Ui.h"

namespace engine {

// Walks the active objects depth first, canvas by canvas, and collects the controls that can take
// the keyboard. `from` is kept even when blocked, so its place is known; nullptr comes back when
// it is not found or is the only one.
Selectable* Ui::neighbourControl(const Selectable& from, bool backwards) const {
    std::vector<Selectable*> reachable;
    const auto visit = [&](const auto& self, const GameObject& object) -> void {
        if (object.destroyed() || !object.activeSelf()) return;
        Selectable* control = controlOf(object);
        // controlOf may answer with a control on another object; the comparison lists each control
        // just at its own.
        if (control && &control->gameObject() == &object && control->takesKeyboardFocus() &&
            (control == &from || !blockedReason(object, control)))
            reachable.push_back(control);
        for (const GameObject* child : object.children()) self(self, *child);
    };
    for (const Canvas* canvas : canvasesInOrder()) visit(visit, canvas->gameObject());
    const auto at = std::find(reachable.begin(), reachable.end(), &from);
    if (at == reachable.end() || reachable.size() < 2) return nullptr;
    const std::size_t index = static_cast<std::size_t>(at - reachable.begin());
    const std::size_t count = reachable.size();
    // Adding count first keeps the unsigned index from wrapping below zero: going back from 0 of 3
    // gives (0 + 3 - 1) % 3 = 2.
    return reachable[backwards ? (index + count - 1) % count : (index + 1) % count];
}

}  // namespace engine
