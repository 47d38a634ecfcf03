#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

/// A picture centred on its object, drawn at a world size scaled by the object's scale and rotated with it.
/// Without an explicit size it takes the sprite's pixel size at `kPixelsPerUnit`. A sprite of the manifest
/// is drawn from a raster made at the size it covers on screen, on whole pixels.
class SpriteRenderer : public WorldDrawable {
  public:
    static constexpr float kPixelsPerUnit = 100.0f;

    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string sprite) : sprite_(std::move(sprite)) {}

    /// A logical sprite name of the art manifest.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string_view sprite);
    /// A picture that is not in the manifest (an ad picture, say); clears the sprite name.
    void setTexture(TextureHandle texture);

    /// The size before the object's scale, in world units.
    Vec2 size() const;
    void setSize(Vec2 worldSize) { size_ = worldSize; }

    /// A still sprite never moves (a background): it is drawn into the world's still layer, which is drawn
    /// again only when the sprite, its colour or its place changes. Only still sprites that come first in
    /// the draw order go there; the others draw as usual.
    bool still() const { return still_; }
    void setStill(bool still) { still_ = still; }

    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    /// World-space bounds: the size times the object's scale, grown to hold the rotated picture.
    Bounds bounds() const override;
    void draw(const DrawContext& context) override;
    std::optional<StillKey> stillKey(const DrawContext& context) override;

  private:
    /// Where and how the picture lands this frame; `picture` is null when there is nothing to draw.
    StillKey placement(const DrawContext& context);

    std::string sprite_;
    TextureHandle texture_;  ///< resolved when drawn, or set directly
    PixelSize asked_;        ///< the shown size `texture_` was asked for
    std::optional<Vec2> size_;
    bool flipX_ = false;
    bool still_ = false;
    Color color_ = Color::white();
};

}  // namespace engine
