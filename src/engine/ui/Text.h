#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// A text in DejaVu Sans: lines break at "\n" and, when wrapping, at the rect's width; the block is
/// placed in the rect by its alignment. The text is rasterised once per change of string, font size,
/// weight, wrap width or alignment; colour changes are free. By default it lets the pointer through.
class Text : public Graphic {
  public:
    Text() : Graphic(false) {}
    explicit Text(std::string text) : Graphic(false), text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// Font size in canvas units (the height of a line is about 1.2 times this).
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign alignment) { alignment_ = alignment; }
    bool wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    /// When a line of a text that does not wrap is wider than the rect (a counter that grows past its
    /// room), or the block of a wrapping text is taller than the rect (a long message), the text is drawn
    /// at the smaller font size that fits.
    bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool shrink) { shrinkToFit_ = shrink; }
    /// A soft dark copy behind the text, for text over pictures.
    bool shadow() const { return shadow_; }
    void setShadow(bool shadow) { shadow_ = shadow; }

    std::string_view kind() const override { return "text"; }
    int kindRank() const override { return 2; }
    void draw(UiPainter& painter, const UiFrame& frame) override;
    void onDestroy() override;

  private:
    std::string text_;
    float fontSize_ = 40.0f;
    bool bold_ = false;
    TextAlign alignment_ = TextAlign::Center;
    bool wrap_ = true;
    bool shrinkToFit_ = false;
    bool shadow_ = false;
};

}  // namespace engine
