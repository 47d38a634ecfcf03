/*
 * Edits one line of UTF-8 text and draws the part that fits around the caret. Typed and set text
 * is filtered by accepted, and each edit ends in changed, which refreshes the text component and
 * tells the listeners. Text still being composed is kept apart from the real text and merged in
 * only for drawing. draw lays out the visible part and stores its measures; pointerDown relies on
 * them to turn a click into a caret position. The caret is a byte offset that must sit on a
 * character boundary, while layout counts characters.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "utf8/Utf8.h"

namespace engine {

namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";
constexpr std::string_view kEmailSymbols = "!#$%&'*+-/=?^_`{|}~.";

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// UTF-8 continuation bytes have the form 10xxxxxx; skipping them keeps the caret from landing
// inside a character.
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/// The byte offset of the character before `pos`; the text holds only well-formed characters.
std::size_t previousBoundary(const std::string& text, std::size_t pos) {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && isContinuation(text[pos])) --pos;
    return pos;
}

std::size_t nextBoundary(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && isContinuation(text[pos])) ++pos;
    return pos;
}

/// The byte offset of character `index` (the end when the text is shorter).
std::size_t offsetOfCharacter(const std::string& text, std::size_t index) {
    // In "aéb" the é takes two bytes, so index 2 gives offset 3.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i) pos = nextBoundary(text, pos);
    return pos;
}

std::string bullets(std::size_t count) {
    std::string shown;
    for (std::size_t i = 0; i < count; ++i) shown += kBullet;
    return shown;
}

}  // namespace

void InputField::setText(std::string_view text) {
    std::string previous = text_;
    // accepted counts the characters, '@' and '.' already in text_, so the old text must go first
    // or it would use up the limit of the new one.
    text_.clear();
    text_ = accepted(text);
    caret_ = text_.size();
    changed(previous);
}

// One bullet stands for one character, not one byte: "né" has three bytes and shows two bullets.
std::string InputField::displayText() const { return masked() ? bullets(Utf8::length(text_)) : text_; }

std::string InputField::drawnText() const {
    // The composed text appears at the caret without being part of text_, so text() and the
    // listeners do not see it yet.
    const std::string before = text_.substr(0, caret_);
    const std::string after = text_.substr(caret_);
    if (masked()) return bullets(Utf8::length(before) + Utf8::length(composition_) + Utf8::length(after));
    return before + composition_ + after;
}

std::size_t InputField::drawnCaretIndex() const {
    // Counted in characters, the index holds for plain and masked text alike, as a bullet replaces
    // exactly one character.
    return Utf8::length(std::string_view(text_).substr(0, caret_)) + Utf8::length(composition_);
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
    // The placeholder gives way as soon as composing starts, before any character is in the text.
    if (placeholder_) placeholder_->setEnabled(text_.empty() && composition_.empty());
}

void InputField::setCharacterLimit(int limit) { characterLimit_ = std::max(0, limit); }

std::string InputField::accepted(std::string_view candidate) const {
    // The checks start from what the field already holds, so the result is what may be added to
    // it: with a limit of 5 and "abc" in the field, "xyz" yields "xy".
    std::size_t count = Utf8::length(text_);
    bool hasAt = text_.find('@') != std::string::npos;
    bool hasPoint = text_.find('.') != std::string::npos;
    std::string taken;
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
                // The minus is taken only while the field is empty and nothing from this candidate
                // has been taken.
                take = isDigit(c) || (c == '-' && count == 0);
                break;
            case ContentType::DecimalNumber:
                take = isDigit(c) || (c == '-' && count == 0) || (c == '.' && !hasPoint);
                break;
            case ContentType::Alphanumeric:
                take = isAsciiLetter(c) || isDigit(c);
                break;
            case ContentType::Name:
                // Letters beyond ASCII are let through by taking every code point from 0x80 up.
                take = isAsciiLetter(c) || c >= 0x80 || c == ' ' || c == '\'' || c == '-';
                break;
            case ContentType::EmailAddress:
                // The range check must come before the cast: U+0121 cut to one byte would be 0x21
                // and pass as '!'.
                take = isAsciiLetter(c) || isDigit(c) || (c == '@' && !hasAt) ||
                       (c < 0x80 && kEmailSymbols.find(static_cast<char>(c)) != std::string_view::npos);
                break;
            case ContentType::Pin:
                take = isDigit(c);
                break;
        }
        if (!take) continue;
        // Updated only for characters taken, so a second '@' or '.' within the same pasted text is
        // judged against the first.
        hasAt = hasAt || c == '@';
        hasPoint = hasPoint || c == '.';
        Utf8::append(taken, c);
        ++count;
    }
    return taken;
}

// Callers save the old text before editing and pass it here. An edit that changes nothing still
// refreshes what is shown, because insert may have dropped a composition.
void InputField::changed(const std::string& previous) {
    if (text_ == previous) {
        refreshShown();
        return;
    }
    refreshShown();
    // Both the list and the text are copied, so a listener may add listeners or set the text again
    // while the others still get the value of this change.
    const std::vector<Listener> listeners = valueChanged_;
    const std::string now = text_;
    for (const Listener& listener : listeners) listener(now);
}

void InputField::activate() {
    if (interactable() && isActiveAndEnabled()) ui().focus(*this);
}

void InputField::deactivate() {
    if (focused()) ui().clearFocus();
}

void InputField::setFocused(bool focused) {
    Selectable::setFocused(focused);
    // An unfinished composition is discarded with the focus; it does not enter the text.
    if (!focused && !composition_.empty()) {
        composition_.clear();
        refreshShown();
    }
}

void InputField::insert(std::string_view utf8) {
    // The inserted text takes the place of the composition, which would otherwise be drawn beside
    // it.
    composition_.clear();
    std::string previous = text_;
    const std::string taken = accepted(utf8);
    text_.insert(caret_, taken);
    // The caret moves by the bytes really taken, not by the length of the input, and so stays on a
    // boundary.
    caret_ += taken.size();
    changed(previous);
}

void InputField::backspace() {
    if (caret_ == 0) return;
    std::string previous = text_;
    // Removes a whole character: behind the é of "né" the caret goes from 3 to 1 and two bytes are
    // erased.
    const std::size_t from = previousBoundary(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    changed(previous);
}

void InputField::deleteForward() {
    if (caret_ >= text_.size()) return;
    std::string previous = text_;
    // The caret keeps its offset, which now precedes the character that followed the erased one.
    text_.erase(caret_, nextBoundary(text_, caret_) - caret_);
    changed(previous);
}

// The text stays the same, so no listener runs; draw notices the moved caret by comparing it with
// the one it last laid out.
void InputField::moveCaret(CaretMove move) {
    switch (move) {
        case CaretMove::Left:
            caret_ = previousBoundary(text_, caret_);
            break;
        case CaretMove::Right:
            caret_ = nextBoundary(text_, caret_);
            break;
        case CaretMove::Home:
            caret_ = 0;
            break;
        case CaretMove::End:
            caret_ = text_.size();
            break;
    }
}

void InputField::setComposition(std::string_view utf8) {
    std::string composing;
    // Only characters the field would take are shown while composing.
    for (std::size_t pos = 0; pos < utf8.size();) {
        // The content type and the character limit are applied by insert, not here.
        const char32_t c = Utf8::next(utf8, pos);
        if (c >= 0x20 && c != 0x7F && c != Utf8::kReplacement) Utf8::append(composing, c);
    }
    composition_ = std::move(composing);
    refreshShown();
}

void InputField::notifyEndEdit() {
    const std::vector<Listener> listeners = endEdit_;
    const std::string now = text_;
    for (const Listener& listener : listeners) listener(now);
}

void InputField::notifySubmit() {
    const std::vector<std::function<void()>> listeners = submit_;
    for (const auto& listener : listeners) listener();
}

void InputField::pointerDown(Vec2 screenPoint) {
    // Without measures of the text as it stands the caret goes to the end.
    if (laidOut_ != drawnText() || pixelsPerUnit_ <= 0.0f) {
        // This covers a click before the first draw and one after an edit that has not been drawn
        // yet.
        caret_ = text_.size();
        return;
    }
    // The measured stops include the composed characters, so they would not map onto offsets in
    // text_.
    if (!composition_.empty()) return;
    // The caret goes to the character boundary nearest the click.
    const float x = (screenPoint.x - textLeft_) / pixelsPerUnit_;
    // With stops 0, 10 and 22 and x = 17 the distances are 17, 7 and 5, so index 2 wins; if the
    // shown part starts at character 3, the caret goes before character 5.
    std::size_t index = 0;
    for (std::size_t i = 1; i < shownStops_.size(); ++i) {
        if (std::fabs(shownStops_[i] - x) < std::fabs(shownStops_[index] - x)) index = i;
    }
    caret_ = offsetOfCharacter(text_, firstShown_ + index);
}

void InputField::click() { activate(); }

// Scrolls by whole characters. With 8 characters 10 units wide, room for 50 and the caret at the
// end, the shown part starts at character 3; after two are deleted there it moves back to 1, so
// the field stays filled.
void InputField::draw(UiPainter& painter, const UiFrame& frame) {
    if (!textComponent_) return;
    const std::string full = drawnText();
    std::vector<std::size_t> bounds;
    for (std::size_t pos = 0; pos < full.size(); pos = nextBoundary(full, pos)) bounds.push_back(pos);
    // The extra entry for the end lets width take any range from 0 to count without a special
    // case.
    bounds.push_back(full.size());
    const std::size_t count = bounds.size() - 1;
    const std::size_t caret = std::min(drawnCaretIndex(), count);
    const float room = textComponent_->rectTransform().rectFor(frame.rect.size).size.x;
    const auto width = [&](std::size_t from, std::size_t to) {
        return painter.measureLine(*textComponent_,
                                   std::string_view(full).substr(bounds[from], bounds[to] - bounds[from]));
    };

    // Nothing is measured again while the text, the caret and the room stay as they were.
    if (full != laidOut_ || caret != laidOutCaret_ || room != laidOutRoom_ ||
        textComponent_->text() != laidOutShown_) {
        // The shown part keeps the caret in view and fills the field when the text allows.
        firstShown_ = std::min({firstShown_, caret, count});
        while (firstShown_ < caret && width(firstShown_, caret) > room) ++firstShown_;
        while (firstShown_ > 0 && width(firstShown_ - 1, count) <= room) --firstShown_;
        // Drops characters from the right until the rest fits, but not past the caret: starting at
        // 0 with the caret at 2, the same 8 characters are cut to 5.
        std::size_t last = count;
        while (last > caret && width(firstShown_, last) > room) --last;
        std::string shown = full.substr(bounds[firstShown_], bounds[last] - bounds[firstShown_]);
        // The edits themselves already put the whole text into the text component, so the stops that
        // clicks use are measured whenever the layout changed, not only when the shown part did.
        // Right-to-left runs put the caret of a later character further left.
        shownStops_ = painter.caretStops(*textComponent_, shown);
        caretX_ =
            shownStops_.empty() ? 0.0f : shownStops_[std::min(caret - firstShown_, shownStops_.size() - 1)];
        if (textComponent_->text() != shown) textComponent_->setText(std::move(shown));
        laidOut_ = full;
        laidOutCaret_ = caret;
        laidOutRoom_ = room;
        // When refreshShown later writes a different text into the component, this no longer
        // matches and the next draw lays out again.
        laidOutShown_ = textComponent_->text();
    }
    // Done on every draw, because the field can move or scale on the screen while its text and
    // layout stay the same.
    const UiFrame textFrame = textComponent_->rectTransform().frameIn(frame);
    const UiRect screen = textFrame.screenBounds();
    textLeft_ = screen.min.x;
    // A text rect without width gives 0, which pointerDown treats as having no measures.
    pixelsPerUnit_ = textFrame.rect.size.x > 0.0f ? screen.size.x / textFrame.rect.size.x : 0.0f;
}

void InputField::drawOverlay(UiPainter& painter, const UiFrame& frame) {
    drawFocusMark(painter, frame);
    if (!focused() || !textComponent_ || !textComponent_->gameObject().activeInHierarchy()) return;
    const UiFrame textFrame = textComponent_->rectTransform().frameIn(frame);
    const float height = textComponent_->fontSize() * 1.15f;
    const float y = textFrame.rect.center().y - height * 0.5f;
    if (!composition_.empty()) {
        // The composed part ends at the caret; a line under it says it is not typed yet.
        const float composed = std::min(caretX_, painter.measureLine(*textComponent_, composition_));
        // The line is no longer than the caret's distance from the left edge: with the caret at 30
        // and a composition 50 wide, it runs from 0 to 30.
        painter.fillRect(textFrame, {{textFrame.rect.min.x + caretX_ - composed, y - 2.0f}, {composed, 3.0f}},
                         caretColor_);
    }
    // The caret blinks once a second, shown for the first 0.55: at 12.3 it is drawn, at 12.7 it is
    // not. The line above comes before this return and so does not blink.
    const double blink = std::fmod(engine().time().unscaledTime, 1.0);
    if (blink >= 0.55) return;
    const float x = textFrame.rect.min.x + caretX_ + 2.0f;
    painter.fillRect(textFrame, {{x, y}, {3.0f, height}}, caretColor_);
}

}  // namespace engine
