/*
 * Keeps a selected index, a caption that mirrors it and a list object that exists only while the
 * control is open. Clicks, keys and chosen rows all end in setValue, which updates the caption
 * before it tells the listeners. The list pointer doubles as the open state, so whatever closes
 * the list goes through hide. Losing the focus or being disabled closes it too.
 */
#include "engine/ui/Dropdown.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Dropdown::setOptions(std::vector<std::string> options) {
    // The index stays and no listener runs: with value 4 and two new options the caption shows
    // option 1 while value() still returns 4.
    options_ = std::move(options);
    refreshCaption();
}

void Dropdown::setValue(int index) {
    // Without options the upper bound of the clamp would be -1, below its lower bound, which
    // std::clamp does not allow.
    if (options_.empty() || index == value_) return;
    value_ = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    refreshCaption();
    // Iterating over a copy lets a listener add further listeners without invalidating the loop.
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
    // A second call while open must not build another list, because list_ could then reach only
    // the newer one.
    if (list_ || options_.empty() || !isActiveAndEnabled()) return;
    list_ = UiFactory::dropdownList(*this);
}

void Dropdown::hide() {
    if (!list_) return;
    list_->destroy();
    list_ = nullptr;
}

void Dropdown::choose(int index) {
    // Closing first means that the listeners run with the list gone, so one of them may open it
    // again.
    hide();
    setValue(index);
}

int Dropdown::openingOption() const {
    const int count = static_cast<int>(options_.size());
    // With 50 options and a likely option of 30, value 0 opens at 30 and value 3 opens at 3. A
    // likely option outside the list is ignored.
    if (value_ == 0 && likelyOption_ > 0 && likelyOption_ < count) return likelyOption_;
    return value_;
}

void Dropdown::click() {
    ui().focus(*this);
    if (expanded())
        hide();
    else
        show();
}

void Dropdown::setFocused(bool focused) {
    Selectable::setFocused(focused);
    if (!focused) hide();
}

bool Dropdown::keepsFocusFor(const Selectable& other) const {
    // A control counts as part of the dropdown when the list object is among its ancestors or is
    // its own object. While closed, list_ is null and nothing matches, since the walk ends before
    // comparing a null parent.
    for (const GameObject* at = &other.gameObject(); at; at = at->parent()) {
        if (at == list_) return true;
    }
    return false;
}

bool Dropdown::focusedKey(std::int32_t keycode, std::uint16_t /*modifiers*/) {
    switch (keycode) {
        case SDLK_ESCAPE:
            // With the list closed, Escape is reported as not handled.
            if (!expanded()) return false;
            hide();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            click();
            return true;
        case SDLK_UP:
            keySelect(value_ - 1);
            return true;
        case SDLK_DOWN:
            keySelect(value_ + 1);
            return true;
        default:
            break;
    }
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        typed(static_cast<char>('1' + (keycode - SDLK_KP_1)));
        return true;
    }
    // SDL numbers the keypad's 0 after its 9, so it lies outside the range above and needs its own
    // case.
    if (keycode == SDLK_KP_0) {
        typed('0');
        return true;
    }
    if ((keycode >= SDLK_0 && keycode <= SDLK_9) || (keycode >= SDLK_a && keycode <= SDLK_z)) {
        // SDL's keycodes for these digits and letters equal their ASCII codes, so the cast yields
        // the character.
        typed(static_cast<char>(keycode));
        return true;
    }
    return false;
}

void Dropdown::keySelect(int index) {
    if (options_.empty()) return;
    // Clamping before the comparison makes Up on the first option and Down on the last do nothing,
    // rather than rebuild the list.
    index = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    if (index == value_) return;
    // Remembered before hide clears it, so that only a list that was open comes back, built around
    // the new value.
    const bool open = expanded();
    hide();
    setValue(index);
    if (open) show();
}

void Dropdown::typed(char c) {
    // Keys that follow within a second spell one prefix; a pause starts a new one.
    constexpr double kPause = 1.0;
    const double now = engine().time().unscaledTime;
    if (typedAt_ < 0.0 || now - typedAt_ > kPause) typedPrefix_.clear();
    typedAt_ = now;
    const auto startsWith = [](const std::string& option, const std::string& prefix) {
        if (option.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(option[i])) != prefix[i]) return false;
        }
        return true;
    };
    const auto find = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < options_.size(); ++i) {
            if (startsWith(options_[i], prefix)) return static_cast<int>(i);
        }
        return -1;
    };
    typedPrefix_ += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int found = find(typedPrefix_);
    // When the longer prefix matches nothing, the last character starts over alone: with "Iowa"
    // and "Texas", typing "i" then "t" fails on "it" and then finds "Texas". If that fails too,
    // the selection stays.
    if (found < 0) {
        typedPrefix_ = std::string(1, typedPrefix_.back());
        found = find(typedPrefix_);
    }
    if (found >= 0) keySelect(found);
}

void Dropdown::draw(UiPainter& painter, const UiFrame& frame) {
    // A chevron at the right end says that the control opens.
    const UiRect& rect = frame.rect;
    // All measures follow the height: a rect 60 high gives arms 13.2 wide and a centre 27 in from
    // the right edge. The cap of 18 takes hold above a height of about 82.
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

void Dropdown::drawOverlay(UiPainter& painter, const UiFrame& frame) { drawFocusMark(painter, frame); }

void Dropdown::onDisable() {
    // The list is an object of its own, so it is destroyed here rather than left open without its
    // control.
    hide();
    Selectable::onDisable();
}

}  // namespace engine
