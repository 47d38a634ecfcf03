/*
 * Works out where a sprite lands on screen and draws it there. stillKey() and draw() both go
 * through placement(), so the key of a still sprite and its drawing agree. placement() also asks
 * the texture cache for a raster of the covered size, and so may replace `texture_`. A held
 * texture with an empty sprite name is one that was set directly.
 */
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/DrawCalls.h"
#include "engine/render/Renderer.h"

namespace engine {

void SpriteRenderer::setSprite(std::string_view sprite) {
    // An empty name goes on even when the name is empty already, since a directly set texture may
    // have to be dropped.
    if (!sprite.empty() && sprite == sprite_) return;
    sprite_.assign(sprite);  // in place: an animation changes frames without allocating
    texture_.reset();
}

void SpriteRenderer::setTexture(TextureHandle texture) {
    sprite_.clear();
    texture_ = std::move(texture);
}

Vec2 SpriteRenderer::size() const {
    if (size_) return *size_;
    // The manifest's size, not that of `texture_`, whose raster follows the zoom: 200 by 100
    // pixels make 2 by 1 units.
    if (!sprite_.empty() && engine().hasRenderer()) {
        const PixelSize pixels = engine().renderer().textures().nativeSize(sprite_);
        return Vec2{static_cast<float>(pixels.width), static_cast<float>(pixels.height)} / kPixelsPerUnit;
    }
    if (texture_)
        return Vec2{static_cast<float>(texture_->width), static_cast<float>(texture_->height)} /
               kPixelsPerUnit;
    return {1.0f, 1.0f};
}

Bounds SpriteRenderer::bounds() const {
    const Vec2 scale = gameObject().lossyScale();
    const Vec2 extent{std::fabs(size().x * scale.x), std::fabs(size().y * scale.y)};
    const float radians = gameObject().rotation() * std::numbers::pi_v<float> / 180.0f;
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    // A 4 by 2 picture turned by 90 degrees has c = 0 and s = 1, which gives 2 by 4.
    return {gameObject().position(), {extent.x * c + extent.y * s, extent.x * s + extent.y * c}};
}

StillKey SpriteRenderer::placement(const DrawContext& context) {
    const Vec2 scale = gameObject().lossyScale();
    const Vec2 worldSize = size();
    const float pixelsPerUnit = context.view.pixelsPerUnit();
    const float width = std::fabs(worldSize.x * scale.x) * pixelsPerUnit;
    const float height = std::fabs(worldSize.y * scale.y) * pixelsPerUnit;
    const PixelSize shown{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
    // A raster that does not fit is asked for again each frame, so a temporary one gives way once
    // the right one exists.
    if (!sprite_.empty() && (!texture_ || shown != asked_ || !texture_->fits(shown))) {
        texture_ = context.textures.sprite(sprite_, shown);
        asked_ = shown;
    }
    StillKey key;
    if (!texture_ || color_.a == 0) return key;

    const Vec2 center = context.view.toScreen(gameObject().position());
    key.picture = texture_.get();
    // Whole pixels avoid resampling: 101 wide around x = 200.3 starts at round(149.8) = 150.
    if (!sprite_.empty() && texture_->fits(shown)) {
        key.width = static_cast<float>(texture_->width);
        key.height = static_cast<float>(texture_->height);
        key.x = std::round(center.x - key.width * 0.5f);
        key.y = std::round(center.y - key.height * 0.5f);
    } else {
        key.width = width;
        key.height = height;
        key.x = center.x - width * 0.5f;
        key.y = center.y - height * 0.5f;
    }
    // A mirrored scale and flipX_ cancel each other out.
    if (flipX_ != (scale.x < 0.0f)) key.flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0.0f) key.flip |= SDL_FLIP_VERTICAL;
    // The world turns counter-clockwise; the screen's y points down.
    key.angle = -gameObject().rotation();
    key.color = color_;
    return key;
}

std::optional<StillKey> SpriteRenderer::stillKey(const DrawContext& context) {
    if (!still_) return std::nullopt;
    return placement(context);
}

void SpriteRenderer::draw(const DrawContext& context) {
    const StillKey at = placement(context);
    if (!at.picture) return;
    const SDL_FRect target{at.x, at.y, at.width, at.height};
    tintForDraw(*texture_, color_);
    if (at.flip == SDL_FLIP_NONE && at.angle == 0.0) {
        context.draws.copy(texture_->sdl(), nullptr, &target);
    } else {
        context.draws.copyRotated(texture_->sdl(), nullptr, &target, at.angle, nullptr, at.flip);
    }
}

}  // namespace engine
