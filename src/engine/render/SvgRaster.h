#pragma once

#include <memory>
#include <string_view>

#include "engine/render/SdlHandles.h"
#include "engine/render/Texture.h"

namespace engine {

/// An SVG raster made while the frames go on, by a rasteriser of the platform's that does not hold them
/// up: the page's own in the browser. A platform without one makes none, and pictures are rasterised when
/// they are asked for.
class SvgRaster {
  public:
    /// Starts rasterising `svg` at `size` as SDL_image does (the picture's aspect ratio kept, within that
    /// size); nullptr where the platform has no such rasteriser.
    static std::unique_ptr<SvgRaster> start(std::string_view svg, PixelSize size);

    virtual ~SvgRaster() = default;
    /// Whether the raster is over, made or not.
    virtual bool done() = 0;
    /// Once done: the raster, 32-bit RGBA with straight alpha as SDL_image gives it, or nullptr when the
    /// picture could not be made.
    virtual SdlSurface take() = 0;
};

}  // namespace engine
