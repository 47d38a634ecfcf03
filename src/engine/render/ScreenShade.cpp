/*
 * Fills the whole view with one colour, and describes that fill by a key that differs when the
 * colour or the screen size does.
 */
#include "engine/render/ScreenShade.h"

#include <SDL.h>

#include "engine/render/DrawCalls.h"

namespace engine {

Bounds ScreenShade::bounds() const {
    // Whatever the camera shows.
    constexpr float kEverywhere = 1e30f;
    return {{0.0f, 0.0f}, {kEverywhere, kEverywhere}};
}

void ScreenShade::draw(const DrawContext& context) {
    SDL_Renderer* renderer = context.draws.sdl();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color_.r, color_.g, color_.b, color_.a);
    context.draws.fillRect(nullptr);
}

std::optional<StillKey> ScreenShade::stillKey(const DrawContext& context) {
    StillKey key;
    // A shade has no texture, so its own address tells it apart from other pictures.
    key.picture = this;
    key.width = static_cast<float>(context.view.screen.width);
    key.height = static_cast<float>(context.view.screen.height);
    key.color = color_;
    return key;
}

}  // namespace engine
