// The bare SDL page the browser version's start-up is measured against: SDL's window and renderer at the
// page's size, one frame cleared and shown, built with the same compiler, options and libraries. It draws
// with the renderer its first argument names as the game's page names it ("accelerated", "software"), or
// picks as the game's "auto" does: SDL's software one where WebGL would be drawn on the processor, its
// window then sized in the screen's pixels.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string_view>

namespace {

SDL_Renderer* renderer = nullptr;
bool shown = false;

EM_JS(int, webGlOnProcessor, (), {
    const gl = document.createElement("canvas").getContext("webgl");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    const lose = gl && gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return / llvmpipe | softpipe | Software Rasterizer | SWR | SwiftShader /.test(name) ? 1 : 0;
});

void frame() {
    SDL_SetRenderDrawColor(renderer, 27, 94, 32, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (!shown) {
        shown = true;
        EM_ASM({ performance.mark("keepup-first-frame"); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int width = EM_ASM_INT({ return innerWidth; });
    const int height = EM_ASM_INT({ return innerHeight; });
    const std::string_view asked = argc > 1 ? argv[1] : "auto";
    const bool software = asked == "software" || (asked != "accelerated" && webGlOnProcessor() != 0);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | (software ? 0 : SDL_WINDOW_ALLOW_HIGHDPI));
    if (software) {
        const double ratio = emscripten_get_device_pixel_ratio();
        SDL_SetWindowSize(window, static_cast<int>(std::lround(width * ratio)),
                          static_cast<int>(std::lround(height * ratio)));
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (!renderer) return 1;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
