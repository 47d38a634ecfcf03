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
/// list closes it. A click also gives it the keyboard: Up and Down step through the options, Enter or
/// Space opens and closes the list, Escape closes an open list, and typing jumps to the first option that
/// starts with what was typed in quick succession (a year by its digits, a state by its letters).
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

    /// The option most people choose: the list opens scrolled to it while the first option is still
    /// selected; -1 (the default) opens at the selection.
    int likelyOption() const { return likelyOption_; }
    void setLikelyOption(int index) { likelyOption_ = index; }
    /// The option the open list centres on.
    int openingOption() const;

    bool expanded() const { return list_ != nullptr; }
    void show();
    void hide();
    /// A row of the open list was chosen.
    void choose(int index);

    Color arrowColor() const { return arrowColor_; }
    void setArrowColor(Color color) { arrowColor_ = color; }

    void click() override;
    bool takesKeyboardFocus() const override { return true; }
    void setFocused(bool focused) override;
    bool focusedKey(std::int32_t keycode, std::uint16_t modifiers) override;
    bool keepsFocusFor(const Selectable& other) const override;
    void collapse() override { hide(); }
    std::string_view kind() const override { return "dropdown"; }
    void draw(UiPainter& painter, const UiFrame& frame) override;
    void drawOverlay(UiPainter& painter, const UiFrame& frame) override;
    void onDisable() override;

  private:
    void refreshCaption();
    /// Selects `index` from the keyboard; an open list is rebuilt to show it.
    void keySelect(int index);
    /// Type-ahead: `c` joins what was typed just before it.
    void typed(char c);

    std::vector<std::string> options_;
    int value_ = 0;
    Text* caption_ = nullptr;
    std::vector<Listener> listeners_;
    GameObject* list_ = nullptr;
    int likelyOption_ = -1;
    std::string typedPrefix_;
    double typedAt_ = -1.0;
    Color arrowColor_{220, 226, 240, 255};
};

}  // namespace engine
