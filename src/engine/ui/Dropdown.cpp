#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    refreshCaption();
}

void Dropdown::setValue(int index) {
    if (options_.empty() || index == value_) return;
    value_ = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    refreshCaption();
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& listener : listeners) listener(value_);
}

void Dropdown::setCaptionText(Text* caption) {
    caption_ = caption;
    refreshCaption();
}

std::string Dropdown::shownOption() const {
    if (options_.empty()) return {};
    return options_[static_cast<std::size_t>(std::clamp(value_, 0, static_cast<int>(options_.size()) - 1))];
}

void Dropdown::refreshCaption() {
    if (caption_) caption_->setText(shownOption());
}

void Dropdown::show() {
    if (list_ || options_.empty() || !isActiveAndEnabled()) return;
    list_ = UiFactory::dropdownList(*this);
}

void Dropdown::hide() {
    if (!list_) return;
    list_->destroy();
    list_ = nullptr;
}

void Dropdown::choose(int index) {
    hide();
    setValue(index);
}

void Dropdown::click() {
    if (expanded())
        hide();
    else
        show();
}

void Dropdown::draw(UiPainter& painter, const UiFrame& frame) {
    // A chevron at the right end says that the control opens.
    const UiRect& rect = frame.rect;
    const float size = std::min(rect.size.y * 0.22f, 18.0f);
    const Vec2 center{rect.max().x - rect.size.y * 0.45f, rect.center().y};
    const float stroke = size * 0.42f;
    painter.fillPolygon(frame,
                        {{center.x - size, center.y + size * 0.5f},
                         {center.x - size + stroke, center.y + size * 0.5f},
                         {center.x, center.y - size * 0.5f + stroke},
                         {center.x, center.y - size * 0.5f}},
                        arrowColor_);
    painter.fillPolygon(frame,
                        {{center.x, center.y - size * 0.5f},
                         {center.x, center.y - size * 0.5f + stroke},
                         {center.x + size - stroke, center.y + size * 0.5f},
                         {center.x + size, center.y + size * 0.5f}},
                        arrowColor_);
}

void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

}  // namespace engine
