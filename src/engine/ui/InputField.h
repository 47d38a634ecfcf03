#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

/// What an input field accepts. Password and Pin show bullets instead of the text.
enum class ContentType {
    Standard,       ///< anything
    IntegerNumber,  ///< digits, a leading minus
    DecimalNumber,  ///< digits, one point, a leading minus
    Alphanumeric,   ///< ASCII letters and digits
    Name,           ///< letters, spaces, apostrophes and hyphens
    EmailAddress,   ///< letters, digits, one "@" and the characters an address may hold
    Password,       ///< anything, shown as bullets
    Pin,            ///< digits, shown as bullets
};

/// A one-line text field. A click focuses it (the system's text input starts, and with it the on-screen
/// keyboard where there is one) and puts the caret at the clicked character. Typed and pasted text goes
/// in at the caret; the arrow keys, Home and End move it; Backspace and Delete remove the character
/// before or after it. Text being composed in an input method shows at the caret, underlined, until it
/// is committed. Enter ends the edit and then submits (the submit listeners run); Escape, Tab or a click
/// elsewhere only ends it. Every change of the text runs the value-changed listeners once, the end of
/// an edit runs the end-edit listeners.
///
/// The shown text is drawn by `textComponent` (bullets "•" for passwords: the real text is never put
/// into a text element; a text too long for the field shows the part around the caret), `placeholder`
/// shows while the field is empty.
class InputField : public Selectable {
  public:
    using Listener = std::function<void(const std::string&)>;

    /// The real text, for the game to read; never drawn or reported for a password.
    const std::string& text() const { return text_; }
    /// Replaces the text as typing it would: characters the content type refuses and characters past
    /// the limit are dropped. The value-changed listeners run when the text changes.
    void setText(std::string_view text);
    /// What the field shows: the text, or one bullet per character for a password.
    std::string displayText() const;

    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type);
    bool masked() const { return contentType_ == ContentType::Password || contentType_ == ContentType::Pin; }
    /// Most characters (code points) the field holds; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);

    Text* textComponent() const { return textComponent_; }
    /// A child of the field that shows its text.
    void setTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_; }
    void setPlaceholder(Graphic* placeholder);
    Color caretColor() const { return caretColor_; }
    void setCaretColor(Color color) { caretColor_ = color; }

    void addValueChangedListener(Listener listener) { valueChanged_.push_back(std::move(listener)); }
    void addEndEditListener(Listener listener) { endEdit_.push_back(std::move(listener)); }
    /// Run after the end of an edit that Enter finished: the form the field belongs to is sent.
    void addSubmitListener(std::function<void()> listener) { submit_.push_back(std::move(listener)); }

    bool takesKeyboardFocus() const override { return true; }
    /// Focuses the field as a click does.
    void activate();
    /// Ends the edit (end-edit listeners run) if the field is focused.
    void deactivate();

    /// Where the caret stands: a byte offset into `text()` at a character boundary.
    std::size_t caret() const { return caret_; }
    enum class CaretMove { Left, Right, Home, End };

    /// Editing from the keyboard while focused (called by the Ui). Inserting commits any composition.
    void insert(std::string_view utf8);
    void backspace();
    void deleteForward();
    void moveCaret(CaretMove move);
    /// The input method's text being composed (empty when it ends); shown, not yet part of the text.
    void setComposition(std::string_view utf8);
    const std::string& composition() const { return composition_; }
    /// Focus changes from the Ui; `setFocused(false)` does not end the edit by itself.
    void setFocused(bool focused) override;
    void notifyEndEdit();
    void notifySubmit();

    void pointerDown(Vec2 screenPoint) override;
    void click() override;
    std::string_view kind() const override { return "input"; }
    void draw(UiPainter& painter, const UiFrame& frame) override;
    void drawOverlay(UiPainter& painter, const UiFrame& frame) override;

  private:
    /// The characters of `candidate` that this field takes when they join the current text.
    std::string accepted(std::string_view candidate) const;
    void changed(const std::string& previous);
    /// Puts the shown text (bullets for a password) into the text element and the placeholder in step.
    void refreshShown();
    /// The text as drawn: bullets for a password, the composition at the caret.
    std::string drawnText() const;
    /// Characters of the drawn text before the caret.
    std::size_t drawnCaretIndex() const;

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    Text* textComponent_ = nullptr;
    Graphic* placeholder_ = nullptr;
    Color caretColor_{255, 255, 255, 255};
    std::vector<Listener> valueChanged_;
    std::vector<Listener> endEdit_;
    std::vector<std::function<void()>> submit_;
    std::size_t caret_ = 0;
    std::string composition_;
    // What the last draw showed, for the caret and for clicks: the first drawn character shown, the
    // caret's offset from the text's left edge, and where the caret stands at each boundary of the shown
    // characters (canvas units).
    std::string laidOut_;  ///< the drawn text those measures are of
    std::size_t laidOutCaret_ = 0;
    float laidOutRoom_ = -1.0f;
    std::string laidOutShown_;
    std::size_t firstShown_ = 0;
    float caretX_ = 0.0f;
    std::vector<float> shownStops_;
    float textLeft_ = 0.0f;  ///< screen pixels
    float pixelsPerUnit_ = 1.0f;
};

}  // namespace engine
