#include "engine/ui/Button.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

Text* Button::label() const {
    for (GameObject* child : gameObject().children()) {
        if (Text* text = child->getComponentInChildren<Text>()) return text;
    }
    return nullptr;
}

void Button::click() {
    // A listener may change the list (or destroy this button's object, which stays alive to the frame's end).
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& listener : listeners) listener();
}

}  // namespace engine
