#pragma once

#include <string>

#include "engine/Vec2.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rectangle, Ellipse, Ring };
enum class FillMethod { Whole, Horizontal, Vertical, Radial };

/// How an image's shape is drawn, in canvas units.
struct ShapeStyle {
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0.0f;    ///< rectangles only; clamped to half the shorter side
    float ringThickness = 12.0f;  ///< rings only
    float outlineWidth = 0.0f;    ///< 0 draws none; the outline lies inside the rect
    Color outlineColor = Color::white();
    float shadowSize = 0.0f;  ///< blur of a drop shadow; 0 draws none
    Vec2 shadowOffset{0.0f, -8.0f};
    Color shadowColor{0, 0, 0, 100};
};

/// Sprite pixels at each edge that keep their size when a sprite is stretched (nine-slice): corners stay
/// as drawn, edges stretch along, the middle stretches both ways. Drawn one sprite pixel per canvas unit,
/// shrunk together when the rect is too small for them.
struct SliceBorder {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    bool any() const { return left > 0.0f || right > 0.0f || top > 0.0f || bottom > 0.0f; }
};

/// A panel or picture: a shape in a colour, optionally showing a sprite (the colour tints it), optionally
/// filled only in part (horizontally from the left, vertically from the bottom, or radially clockwise
/// from the top).
class Image : public Graphic {
  public:
    Image() : Graphic(true) {}

    /// A loaded picture's key or a sprite's logical name; empty draws the plain shape.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string logicalName) { sprite_ = std::move(logicalName); }
    /// Fits the sprite inside the rect keeping its proportions.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    /// Nine-slice borders for the sprite; a sliced sprite fills the rect and ignores shape and fill.
    const SliceBorder& slice() const { return slice_; }
    void setSlice(SliceBorder slice) { slice_ = slice; }

    FillMethod fillMethod() const { return fillMethod_; }
    float fillAmount() const { return fillAmount_; }
    void setFill(FillMethod method, float amount);

    ShapeStyle& style() { return style_; }
    const ShapeStyle& style() const { return style_; }

    std::string_view kind() const override { return "image"; }
    int kindRank() const override { return 1; }
    void draw(UiPainter& painter, const UiFrame& frame) override;

  private:
    std::string sprite_;
    bool preserveAspect_ = false;
    SliceBorder slice_;
    FillMethod fillMethod_ = FillMethod::Whole;
    float fillAmount_ = 1.0f;
    ShapeStyle style_;
};

}  // namespace engine
