// What the threads' rasters and the page's share.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/platform/DebugLog.h"
#include "engine/render/BackgroundRasters.h"
#include "engine/render/RasterCache.h"
#include "engine/render/ScreenFormat.h"

namespace engine {

// Both the name and the size must match, so a file queued at one size does not count as pending at
// another. With no jobs the answer is false.
bool BackgroundRasters::pending(std::string_view file, PixelSize size) const {
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [&](const Job& job) { return job.file == file && job.size == size; });
}

BackgroundRasters::Made BackgroundRasters::rasteriseNow(std::string file, const std::string& svg,
                                                        PixelSize size,
                                                        const std::shared_ptr<RasterCache>& keep) {
    // The name is moved in first, so the failure message below must read it from `made`. The
    // pixels start null, which is how a failed raster is handed back.
    Made made{std::move(file), size, nullptr, nullptr, false, {}};
    // SDL reads straight from the string without copying it, so `svg` must stay alive and
    // unchanged until the load is over. An empty string gives no stream and ends in the failure
    // branch.
    SdlRw bytes(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
    made.pixels.reset(bytes ? IMG_LoadSizedSVG_RW(bytes.get(), size.width, size.height) : nullptr);
    if (!made.pixels) {
        made.log.push_back("picture " + made.file + ": cannot rasterise at " + std::to_string(size.width) +
                           "x" + std::to_string(size.height) + ": " + SDL_GetError());
        return made;
    }
    prepare(made, svg, keep);
    return made;
}

void BackgroundRasters::prepare(Made& made, const std::string& svg,
                                const std::shared_ptr<RasterCache>& keep) {
    if (keep) {
        // A log of its own gathers what the store reports, and its lines leave with the result.
        DebugLog log;
        log.setEcho(false);
        keep->store(svg, made.size, *made.pixels, log);
        made.log = log.takeLines();
    }
    made.view = inScreenOrder(made.pixels.get());
    made.opaque = fullyOpaque(made.toUpload());
}

}  // namespace engine
