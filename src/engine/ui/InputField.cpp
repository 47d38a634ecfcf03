#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";
constexpr std::string_view kEmailSymbols = "!#$%&'*+-/=?^_`{|}~.";

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void InputField::setText(std::string_view text) {
    std::string previous = text_;
    text_ = accepted({}, text);
    changed(std::move(previous));
}

std::string InputField::displayText() const {
    if (!masked()) return text_;
    std::string bullets;
    for (std::size_t i = Utf8::length(text_); i > 0; --i) bullets += kBullet;
    return bullets;
}

void InputField::setContentType(ContentType type) {
    contentType_ = type;
    refreshShown();
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = text;
    refreshShown();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    refreshShown();
}

void InputField::refreshShown() {
    if (textComponent_) textComponent_->setText(displayText());
    if (placeholder_) placeholder_->setEnabled(text_.empty());
}

void InputField::setCharacterLimit(int limit) { characterLimit_ = std::max(0, limit); }

std::string InputField::accepted(std::string base, std::string_view candidate) const {
    std::size_t count = Utf8::length(base);
    bool hasAt = base.find('@') != std::string::npos;
    bool hasPoint = base.find('.') != std::string::npos;
    for (std::size_t pos = 0; pos < candidate.size();) {
        const char32_t c = Utf8::next(candidate, pos);
        if (c < 0x20 || c == 0x7F || c == Utf8::kReplacement) continue;  // one line of clean text
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_)) break;
        bool take = true;
        switch (contentType_) {
            case ContentType::Standard:
            case ContentType::Password:
                break;
            case ContentType::IntegerNumber:
                take = isDigit(c) || (c == '-' && count == 0);
                break;
            case ContentType::DecimalNumber:
                take = isDigit(c) || (c == '-' && count == 0) || (c == '.' && !hasPoint);
                break;
            case ContentType::Alphanumeric:
                take = isAsciiLetter(c) || isDigit(c);
                break;
            case ContentType::Name:
                take = isAsciiLetter(c) || c >= 0x80 || c == ' ' || c == '\'' || c == '-';
                break;
            case ContentType::EmailAddress:
                take = isAsciiLetter(c) || isDigit(c) || (c == '@' && !hasAt) ||
                       (c < 0x80 && kEmailSymbols.find(static_cast<char>(c)) != std::string_view::npos);
                break;
            case ContentType::Pin:
                take = isDigit(c);
                break;
        }
        if (!take) continue;
        hasAt = hasAt || c == '@';
        hasPoint = hasPoint || c == '.';
        Utf8::append(base, c);
        ++count;
    }
    return base;
}

void InputField::changed(std::string previous) {
    if (text_ == previous) return;
    refreshShown();
    const std::vector<Listener> listeners = valueChanged_;
    const std::string now = text_;
    for (const Listener& listener : listeners) listener(now);
}

void InputField::activate() {
    if (interactable() && isActiveAndEnabled()) ui().focus(*this);
}

void InputField::deactivate() {
    if (focused_) ui().clearFocus();
}

void InputField::insert(std::string_view utf8) {
    std::string previous = text_;
    text_ = accepted(text_, utf8);
    changed(std::move(previous));
}

void InputField::backspace() {
    if (text_.empty()) return;
    std::string previous = text_;
    Utf8::popBack(text_);
    changed(std::move(previous));
}

void InputField::notifyEndEdit() {
    const std::vector<Listener> listeners = endEdit_;
    const std::string now = text_;
    for (const Listener& listener : listeners) listener(now);
}

void InputField::click() { activate(); }

void InputField::draw(UiPainter& painter, const UiFrame& frame) {
    if (!textComponent_) return;
    std::string shown = displayText();
    const float room = textComponent_->rectTransform().rectFor(frame.rect.size).size.x;
    float width = painter.measureLine(*textComponent_, shown);
    // A long text keeps its end in view, where typing happens.
    while (width > room && !shown.empty()) {
        std::size_t pos = 0;
        Utf8::next(shown, pos);
        shown.erase(0, pos);
        width = painter.measureLine(*textComponent_, shown);
    }
    if (textComponent_->text() != shown) textComponent_->setText(std::move(shown));
    shownWidth_ = width;
}

void InputField::drawOverlay(UiPainter& painter, const UiFrame& frame) {
    if (!focused_ || !textComponent_ || !textComponent_->gameObject().activeInHierarchy()) return;
    const double blink = std::fmod(engine().time().unscaledTime, 1.0);
    if (blink >= 0.55) return;
    const UiFrame textFrame = textComponent_->rectTransform().frameIn(frame);
    const float height = textComponent_->fontSize() * 1.15f;
    const float x = textFrame.rect.min.x + shownWidth_ + 2.0f;
    const float y = textFrame.rect.center().y - height * 0.5f;
    painter.fillRect(textFrame, {{x, y}, {3.0f, height}}, caretColor_);
}

}  // namespace engine
