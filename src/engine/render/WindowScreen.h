#pragma once

#include <string>

struct SDL_Rect;
struct SDL_Window;

namespace engine {

/// Where a window's picture is shown: a desktop window system, or a browser page's canvas. The renderer
/// asks here what draws OpenGL, and shows a window drawn in software through here.
namespace window_screen {

/// What draws OpenGL here, asked without making the game's window an OpenGL one (it would keep the cost
/// of one); empty when it cannot be told.
std::string openGlRendererName();

/// Whether SDL's surface of a window drawn in software has the page's pixels rather than the screen's
/// (a browser); the window is then opened without high density and sized by `followScreenPixels`.
bool surfaceInPagePixels();

/// Sizes `window`, drawn in software, in the screen's pixels over the page's size; nothing elsewhere.
void followScreenPixels(SDL_Window* window);

/// Shows the picture of `window`, drawn in software, on its screen: only `area` of it changed since the
/// picture shown before (nullptr: all of it may have); false where SDL's own present does.
bool showSurface(SDL_Window* window, const SDL_Rect* area);

}  // namespace window_screen
}  // namespace engine
