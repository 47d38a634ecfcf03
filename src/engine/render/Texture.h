#pragma once

#include <cstdlib>
#include <memory>

#include "engine/render/Color.h"
#include "engine/render/SdlHandles.h"

namespace engine {

/// A size in whole pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    constexpr bool operator==(const PixelSize&) const = default;
};

/// A texture of the renderer with its pixel size.
struct Texture {
    SdlTexture texture;
    int width = 0;
    int height = 0;
    bool opaque = false;  ///< every pixel fully opaque: drawn without blending unless made see-through

    SDL_Texture* sdl() const { return texture.get(); }
    PixelSize size() const { return {width, height}; }
    /// Whether it is copied pixel for pixel onto `shown` pixels: close enough, as an SVG rasterised for a
    /// size keeps its own aspect ratio.
    bool fits(PixelSize shown) const {
        return std::abs(width - shown.width) <= 2 && std::abs(height - shown.height) <= 2;
    }
};

/// Sets the colour and alpha the next copy of `texture` is modulated by, blending only where it can show.
void tintForDraw(const Texture& texture, Color color);

/// Shared so that a picture dropped from the cache stays valid for whoever still draws it. Every holder
/// must let go before the renderer that made it is destroyed.
using TextureHandle = std::shared_ptr<const Texture>;

}  // namespace engine
