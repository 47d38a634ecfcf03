// The bare SDL page the browser version's start-up is measured against: SDL's window and renderer at the
// page's size, one frame cleared and shown, built with the same compiler, options and libraries.
#include <SDL.h>
#include <emscripten.h>

namespace {

SDL_Renderer* renderer = nullptr;
bool shown = false;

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

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const int width = EM_ASM_INT({ return innerWidth; });
    const int height = EM_ASM_INT({ return innerHeight; });
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return 1;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
