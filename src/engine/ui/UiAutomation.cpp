// The automation driver's view of the interface: descriptions, the tree, and operating controls as a
// person would.
#include <SDL.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

// The part with the highest kindRank names the object; on equal ranks the earlier component keeps
// the name, because the comparison is strict. Canvas is asked for before RectTransform since a
// canvas object carries both and would otherwise be reported as a plain rect.
std::string kindOf(const GameObject& object) {
    const UiBehaviour* named = nullptr;
    for (const auto& component : object.components()) {
        const auto* part = dynamic_cast<const UiBehaviour*>(component.get());
        if (part && (!named || part->kindRank() > named->kindRank())) named = part;
    }
    if (named) return std::string(named->kind());
    if (object.getComponent<Canvas>()) return "canvas";
    if (object.getComponent<RectTransform>()) return "rect";
    return "object";
}

/// The text a person reads on the element: a field's shown text (bullets for a password), a
/// drop-down's caption, a button's label, or the text itself.
std::optional<std::string> textOf(const GameObject& object) {
    if (const auto* field = object.getComponent<InputField>()) return field->displayText();
    if (const auto* dropdown = object.getComponent<Dropdown>()) return dropdown->shownOption();
    if (const auto* text = object.getComponent<Text>()) return text->text();
    // A button without a label falls through to nullopt, which reports "no text" rather than an
    // empty one.
    if (const auto* button = object.getComponent<Button>()) {
        if (const Text* label = button->label()) return label->text();
    }
    return std::nullopt;
}

}  // namespace

// Past the general fields at the top, a field is written only when the object has the matching
// component. `value` has several writers and the last one wins: image fill, drop-down index,
// joystick, then scroll offset.
ElementDescription Ui::describe(const GameObject& object) const {
    ElementDescription description;
    description.name = object.name();
    description.kind = kindOf(object);
    description.active = !object.destroyed() && object.activeInHierarchy();
    description.visible = isVisible(object);
    description.text = textOf(object);
    description.scale = object.local().scale;
    description.rotation = object.local().rotation;
    if (const auto* rect = object.getComponent<RectTransform>()) {
        description.anchored = rect->anchoredPosition();
        // Without a frame the size falls back to the raw sizeDelta, which for a stretched rect is
        // a difference from its parent's size, and screenRect is left unwritten.
        if (const auto frame = frameOf(object)) {
            description.size = frame->rect.size;
            description.screenRect = frame->screenBounds();
        } else {
            description.size = rect->sizeDelta();
        }
    } else {
        description.position = object.position();
    }
    if (const auto* graphic = object.getComponent<Graphic>()) description.color = graphic->color();
    if (const auto* image = object.getComponent<Image>()) {
        if (!image->sprite().empty()) description.sprite = image->sprite();
        if (image->fillMethod() != FillMethod::Whole) description.value = image->fillAmount();
    }
    if (const auto* control = object.getComponent<Selectable>()) {
        description.interactable = control->interactable();
        if (control->takesKeyboardFocus()) description.focused = control->focused();
    }
    if (const auto* dropdown = object.getComponent<Dropdown>()) {
        description.options = dropdown->options();
        description.value = dropdown->value();
    }
    if (const auto* joystick = object.getComponent<OnScreenJoystick>()) description.value = joystick->value();
    if (const auto* area = object.getComponent<ScrollArea>()) description.value = area->scrollOffset();
    return description;
}

// Walks depth first, so a parent stands before its children and `depth` is enough to rebuild the
// nesting. An inactive or destroyed object drops its whole subtree, which is why testing
// activeSelf is sufficient further down.
std::vector<TreeEntry> Ui::tree(const Scene& scene) const {
    std::vector<TreeEntry> entries;
    const auto visit = [&](const auto& self, const GameObject& object, int depth) -> void {
        if (object.destroyed() || !object.activeSelf()) return;
        entries.push_back({object.name(), depth, kindOf(object), textOf(object)});
        for (const GameObject* child : object.children()) self(self, *child, depth + 1);
    };
    for (const auto& object : scene.objects()) {
        // Objects with a parent are reached through it; starting from them as well would list them
        // twice.
        if (!object->parent()) visit(visit, *object, 0);
    }
    return entries;
}

// Returns the first obstacle found, or nullopt when a press at the element's centre would reach
// `control`. The centre alone is tested, so an element covered only at its edges still passes.
std::optional<std::string> Ui::blockedReason(const GameObject& element, const Selectable* control) const {
    if (!isVisible(element)) return "hidden";
    if (!control || !control->interactable()) return "not interactable";
    const auto frame = frameOf(element);
    if (!frame) return "hidden";
    GameObject* top = elementAt(frame->screenCenter());
    if (!top) return "hidden";  // its centre lies off screen or outside its scroll area
    // Controls are compared, not objects, so a different element on top is accepted as long as it
    // leads to the same control.
    if (controlOf(*top) != control) return "covered by " + top->name();
    return std::nullopt;
}

std::optional<std::string> Ui::tap(GameObject& element) {
    if (auto reason = blockedReason(element, controlOf(element))) return reason;
    // The frame can be dereferenced because blockedReason has just returned "hidden" for an
    // element without one.
    const Vec2 center = frameOf(element)->screenCenter();
    router_.down(kAutomationPointer, center);
    router_.up(kAutomationPointer, center);
    return std::nullopt;
}

// The text goes to the field in one setText call, not as separate key events. The field must end
// up focused first, and it stays focused afterwards unless `endEdit` is set.
std::optional<std::string> Ui::typeText(GameObject& element, std::string_view text, bool endEdit) {
    auto* field = element.getComponent<InputField>();
    if (!field) return "not an input field";
    if (auto reason = blockedReason(element, field)) return reason;
    // A field that already has the focus is not clicked again, so its click handling does not run
    // a second time.
    if (!field->focused()) {
        const Vec2 center = frameOf(element)->screenCenter();
        router_.down(kAutomationPointer, center);
        router_.up(kAutomationPointer, center);
    }
    if (!field->focused()) return "not interactable";  // a listener of the click hid or locked it
    field->setText(text);
    if (endEdit) field->deactivate();
    return std::nullopt;
}

// The result has three states: nullopt for a name SDL does not know, otherwise what handleEvent
// answered. The event is handed over directly instead of through SDL's queue, and no key-up
// follows.
std::optional<bool> Ui::pressNamedKey(const std::string& name, bool shift) {
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) return std::nullopt;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    if (shift) event.key.keysym.mod = KMOD_LSHIFT;
    return handleEvent(event);
}

std::optional<std::string> Ui::select(GameObject& element, int index) {
    auto* dropdown = element.getComponent<Dropdown>();
    if (!dropdown) return "not a drop-down";
    if (auto reason = blockedReason(element, dropdown)) return reason;
    // Indices start at 0: with three options 0 to 2 pass and 3 gives "no option 3". An empty
    // drop-down refuses every index.
    if (index < 0 || index >= static_cast<int>(dropdown->options().size())) {
        return "no option " + std::to_string(index);
    }
    // An open list marks the chosen row when it is built, so it is closed before the value
    // changes.
    dropdown->hide();
    dropdown->setValue(index);
    return std::nullopt;
}

}  // namespace engine
