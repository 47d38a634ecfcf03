/*
 * Finds the pixel order a software-drawn window uses, swaps red and blue inside a loaded picture,
 * and tests a picture for see-through pixels. The texture cache does the swap first and then the
 * test, just before upload.
 */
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

SdlSurface inScreenOrder(SDL_Surface* surface) {
    if (surface->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(surface)) return nullptr;
    // The view borrows the pixels of `surface`, which must outlive it. After the loop `surface`
    // still declares ABGR over bytes now in ARGB order, so only the view reads them correctly.
    SdlSurface reordered(SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32,
                                                            surface->pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!reordered) return nullptr;
    auto* row = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        auto* pixels = reinterpret_cast<Uint32*>(row);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 pixel = pixels[x];
            // Green and alpha stay while red and blue trade places: 0xFF112233 becomes 0xFF332211.
            pixels[x] = (pixel & 0xFF00FF00u) | (pixel & 0xFFu) << 16 | (pixel >> 16 & 0xFFu);
        }
    }
    return reordered;
}

bool fullyOpaque(const SDL_Surface* surface) {
    const SDL_PixelFormat& format = *surface->format;
    if (format.Amask == 0) return true;
    // False here means "not known": the picture is then blended, which costs time but draws the
    // same.
    if (format.BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        const auto* pixels = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < surface->w; ++x) {
            if ((pixels[x] & format.Amask) != format.Amask) return false;
        }
    }
    return true;
}

}  // namespace engine
