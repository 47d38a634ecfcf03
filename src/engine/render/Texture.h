#pragma once

#include <memory>

#include "engine/render/SdlHandles.h"

namespace engine {

/// A texture of the renderer with its pixel size.
struct Texture {
    SdlTexture texture;
    int width = 0;
    int height = 0;

    SDL_Texture* sdl() const { return texture.get(); }
};

/// Shared so that a picture dropped from the cache stays valid for whoever still draws it. Every holder
/// must let go before the renderer that made it is destroyed.
using TextureHandle = std::shared_ptr<const Texture>;

}  // namespace engine
