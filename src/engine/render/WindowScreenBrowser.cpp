#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/render/WindowScreen.h"

namespace engine::window_screen {

namespace {

// A canvas of its own, thrown away after, as the game's canvas would stay a WebGL canvas once asked.
EM_JS(char*, webGlRendererName, (), {
    const gl = document.createElement("canvas").getContext("webgl");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
    const lose = gl && gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return stringToNewUTF8(String(name || ""));
});

}  // namespace

std::string openGlRendererName() {
    char* name = webGlRendererName();
    std::string text = name ? name : "";
    std::free(name);
    return text;
}

bool surfaceInPagePixels() { return true; }

void followScreenPixels(SDL_Window* window) {
    // The page sizes the canvas in its own pixels; the window is that many screen pixels, so that the
    // picture is drawn as sharp as the screen shows it. The canvas is opaque: the page never shows
    // through, and the browser then composes it without blending.
    EM_ASM({ Module.canvas.getContext("2d", {alpha : false}); });
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(window, &shownWidth, &shownHeight);
    if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window, width, height);
}

bool showSurface(SDL_Window* window, const SDL_Rect* area) {
    // SDL's own way copies the picture into a second one in script before handing it over; the
    // canvas takes it from the program's memory as it is instead, and only where it changed.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return true;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect shown = whole;
    if (area && !SDL_IntersectRect(area, &whole, &shown)) return true;
    // The surface leaves its fourth byte unset, which the canvas would take for transparency.
    auto* row =
        static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(shown.y) * surface->pitch;
    for (int y = 0; y < shown.h; ++y, row += surface->pitch) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(row) + shown.x;
        for (auto* const end = pixel + shown.w; pixel != end; ++pixel) *pixel |= 0xFF000000U;
    }
    EM_ASM(
        {
            const pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
            Module.canvas.getContext("2d").putImageData(new ImageData(pixels, $1, $2), 0, 0, $3, $4, $5, $6);
        },
        surface->pixels, surface->w, surface->h, shown.x, shown.y, shown.w, shown.h);
    return true;
}

}  // namespace engine::window_screen
