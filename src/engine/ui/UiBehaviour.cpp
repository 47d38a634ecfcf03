#include "engine/ui/UiBehaviour.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiBehaviour::awake() {
    rect_ = gameObject().getComponent<RectTransform>();
    if (!rect_) rect_ = &gameObject().addComponent<RectTransform>();
    rect_->parts_.push_back(this);
}

void UiBehaviour::onDestroy() { std::erase(rect_->parts_, this); }

RectTransform& UiBehaviour::rectTransform() const {
    // Before waking (while a scene is being built) the part has not looked for its rect yet; the factory
    // gives every interface object its rect before any part.
    // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.UndefReturn)
    return rect_ ? *rect_ : *gameObject().getComponent<RectTransform>();
}

Ui& UiBehaviour::ui() const { return engine().ui(); }

}  // namespace engine
