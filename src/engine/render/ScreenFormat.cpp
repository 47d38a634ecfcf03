#include "engine/render/ScreenFormat.h"

#include <SDL.h>

namespace engine {

std::uint32_t screenLayerFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    if (!window || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return SDL_PIXELFORMAT_ARGB8888;
    // The software renderer draws on its window's own surface, which it holds already.
    const SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return SDL_PIXELFORMAT_ARGB8888;
    return screen->format->format;
}

}  // namespace engine
