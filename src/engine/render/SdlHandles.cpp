/*
 * Destroys each SDL object when its owning handle lets go, and tells DrawCalls about a texture
 * first.
 */
#include "engine/render/SdlHandles.h"

#include <SDL.h>

#include "engine/render/DrawCalls.h"

namespace engine {

void SdlWindowDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlRendererDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlTextureDeleter::operator()(SDL_Texture* texture) const {
    // Comes before the destroy, while the pointer still names a live texture.
    DrawCalls::textureGoing(texture);
    SDL_DestroyTexture(texture);
}
void SdlSurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlRwDeleter::operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }

}  // namespace engine
