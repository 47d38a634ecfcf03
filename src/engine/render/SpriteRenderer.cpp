#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

void SpriteRenderer::setSprite(std::string_view sprite) {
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
    if (texture_)
        return Vec2{static_cast<float>(texture_->width), static_cast<float>(texture_->height)} /
               kPixelsPerUnit;
    if (!sprite_.empty() && engine().hasRenderer()) {
        const SDL_Point pixels = engine().renderer().textures().nativeSize(sprite_);
        return Vec2{static_cast<float>(pixels.x), static_cast<float>(pixels.y)} / kPixelsPerUnit;
    }
    return {1.0f, 1.0f};
}

Bounds SpriteRenderer::bounds() const {
    const Vec2 scale = gameObject().lossyScale();
    const Vec2 extent{std::fabs(size().x * scale.x), std::fabs(size().y * scale.y)};
    const float radians = gameObject().rotation() * std::numbers::pi_v<float> / 180.0f;
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    return {gameObject().position(), {extent.x * c + extent.y * s, extent.x * s + extent.y * c}};
}

void SpriteRenderer::draw(const DrawContext& context) {
    if (!texture_ && !sprite_.empty()) texture_ = context.textures.sprite(sprite_);
    if (!texture_ || color_.a == 0) return;

    const Vec2 scale = gameObject().lossyScale();
    const Vec2 worldSize = size();
    const float pixelsPerUnit = context.view.pixelsPerUnit();
    const float width = std::fabs(worldSize.x * scale.x) * pixelsPerUnit;
    const float height = std::fabs(worldSize.y * scale.y) * pixelsPerUnit;
    const Vec2 center = context.view.toScreen(gameObject().position());
    const SDL_FRect target{center.x - width * 0.5f, center.y - height * 0.5f, width, height};

    int flip = SDL_FLIP_NONE;
    if (flipX_ != (scale.x < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0.0f) flip |= SDL_FLIP_VERTICAL;
    // The world turns counter-clockwise; the screen's y points down.
    const double angle = -gameObject().rotation();

    SDL_Texture* texture = texture_->sdl();
    SDL_SetTextureColorMod(texture, color_.r, color_.g, color_.b);
    SDL_SetTextureAlphaMod(texture, color_.a);
    if (flip == SDL_FLIP_NONE && angle == 0.0) {
        SDL_RenderCopyF(context.renderer, texture, nullptr, &target);
    } else {
        SDL_RenderCopyExF(context.renderer, texture, nullptr, &target, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

}  // namespace engine
