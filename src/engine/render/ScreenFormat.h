#pragma once

#include <cstdint>

#include "engine/render/SdlHandles.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// The pixel format of what `renderer` draws on, where it draws in software on a window (ARGB8888 for
/// any other), for an opaque layer copied whole onto it: the software renderer then copies its rows as
/// they are instead of converting every pixel (a browser's canvas holds red first, a desktop window blue).
std::uint32_t screenLayerFormat(SDL_Renderer* renderer);

/// The picture loaders give red first; the software renderer blends a picture onto the screen by a far
/// faster path when it holds the screen's order, so the channels are swapped where they lie. Returns a
/// view of `surface`'s pixels in that order, or null when they are in it already (or cannot be swapped).
SdlSurface inScreenOrder(SDL_Surface* surface);

/// Whether no pixel lets anything behind it show, so the picture can be copied without blending.
bool fullyOpaque(const SDL_Surface* surface);

}  // namespace engine
