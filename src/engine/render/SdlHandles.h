#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_RWops;

namespace engine {

/// Owning handles for the SDL objects of the rendering layer. The deleters live in SdlHandles.cpp, so a
/// header that holds a handle needs no SDL header.
struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const;
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const;
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
struct SdlRwDeleter {
    void operator()(SDL_RWops* stream) const;
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using SdlRw = std::unique_ptr<SDL_RWops, SdlRwDeleter>;

}  // namespace engine
