#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class Text;

/// A control that shows one of its options in its caption and, when clicked, opens a list of them over
/// everything else on its canvas; choosing a row selects it and closes the list, a click beside the
/// list closes it.
///
/// `value` is the selected index. Like the usual drop-down, changing the options leaves it as it is
/// (the caption shows the nearest existing option) and only `setValue` clamps it.
class Dropdown : public Selectable {
  public:
    using Listener = std::function<void(int)>;
    static constexpr int kVisibleRows = 6;

    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);

    int value() const { return value_; }
    /// Selects `index` clamped to the options; the listeners run when the value changes.
    void setValue(int index);
    void addValueChangedListener(Listener listener) { listeners_.push_back(std::move(listener)); }

    /// The text that shows the selected option.
    Text* captionText() const { return caption_; }
    void setCaptionText(Text* caption);
    /// The text of the shown option; empty without options.
    std::string shownOption() const;

    bool expanded() const { return list_ != nullptr; }
    void show();
    void hide();
    /// A row of the open list was chosen.
    void choose(int index);

    Color arrowColor() const { return arrowColor_; }
    void setArrowColor(Color color) { arrowColor_ = color; }

    void click() override;
    std::string_view kind() const override { return "dropdown"; }
    void draw(UiPainter& painter, const UiFrame& frame) override;
    void onDisable() override;

  private:
    void refreshCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Text* caption_ = nullptr;
    std::vector<Listener> listeners_;
    GameObject* list_ = nullptr;
    Color arrowColor_{220, 226, 240, 255};
};

}  // namespace engine
