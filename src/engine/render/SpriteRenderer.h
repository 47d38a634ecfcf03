#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

/// A picture centred on its object, drawn at a world size scaled by the object's scale and rotated with it.
/// Without an explicit size it takes the sprite's pixel size at `kPixelsPerUnit`.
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

    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    /// World-space bounds: the size times the object's scale, grown to hold the rotated picture.
    Bounds bounds() const override;
    void draw(const DrawContext& context) override;

  private:
    std::string sprite_;
    TextureHandle texture_;  ///< resolved on first draw, or set directly
    std::optional<Vec2> size_;
    bool flipX_ = false;
    Color color_ = Color::white();
};

}  // namespace engine
