#include "engine/render/SvgRaster.h"

namespace engine {

// Rasters are made at once, in the frame that first shows a picture (or read back from the kept ones).
std::unique_ptr<SvgRaster> SvgRaster::start(std::string_view, PixelSize) { return nullptr; }

}  // namespace engine
