#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

/// A control that runs its listeners when clicked: pressed and released over it while interactable.
class Button : public Selectable {
  public:
    using Listener = std::function<void()>;

    /// Listeners run in the order they were added; one may add or remove listeners for later clicks.
    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    /// The first text among the children (the caption), or nullptr.
    Text* label() const;

    void click() override;
    std::string_view kind() const override { return "button"; }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
