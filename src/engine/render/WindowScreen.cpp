/*
 * Answers for a platform where SDL presents a software-drawn window by itself: only the OpenGL
 * query does any work, through a hidden window and a context made for the question, and the other
 * functions tell the caller that nothing special is needed.
 */
#include "engine/render/WindowScreen.h"

#include <SDL.h>

#include "engine/render/SdlHandles.h"

namespace engine::window_screen {

std::string openGlRendererName() {
    // A hidden window of its own, so that the game's window never becomes an OpenGL window.
    const SdlWindow probe(SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!probe) return {};
    const SDL_GLContext context = SDL_GL_CreateContext(probe.get());
    if (!context) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    // Copied while the context still exists, as the text belongs to OpenGL.
    std::string text = name ? reinterpret_cast<const char*>(name) : "";
    SDL_GL_DeleteContext(context);
    return text;
}

bool surfaceInPagePixels() { return false; }

void followScreenPixels(SDL_Window*) {}

bool showSurface(SDL_Window*, const SDL_Rect*) { return false; }

}  // namespace engine::window_screen
