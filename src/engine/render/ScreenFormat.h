#pragma once

#include <cstdint>

struct SDL_Renderer;

namespace engine {

/// The pixel format of what `renderer` draws on, where it draws in software on a window (ARGB8888 for
/// any other), for an opaque layer copied whole onto it: the software renderer then copies its rows as
/// they are instead of converting every pixel (a browser's canvas holds red first, a desktop window blue).
std::uint32_t screenLayerFormat(SDL_Renderer* renderer);

}  // namespace engine
