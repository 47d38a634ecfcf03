#include "engine/render/BackgroundRasters.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>

#include "engine/platform/DebugLog.h"
#include "engine/render/RasterCache.h"
#include "engine/render/ScreenFormat.h"

namespace engine {

namespace {

BackgroundRasters::Made rasterise(std::string file, const std::string& svg, PixelSize size,
                                  const std::shared_ptr<RasterCache>& keep) {
    BackgroundRasters::Made made{std::move(file), size, nullptr, nullptr, false, {}};
    SdlRw bytes(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
    made.pixels.reset(bytes ? IMG_LoadSizedSVG_RW(bytes.get(), size.width, size.height) : nullptr);
    if (!made.pixels) {
        made.log.push_back("picture " + made.file + ": cannot rasterise at " + std::to_string(size.width) +
                           "x" + std::to_string(size.height) + ": " + SDL_GetError());
        return made;
    }
    if (keep) {
        DebugLog log;
        log.setEcho(false);
        keep->store(svg, size, *made.pixels, log);
        made.log = log.takeLines();
    }
    made.view = inScreenOrder(made.pixels.get());
    made.opaque = fullyOpaque(made.toUpload());
    return made;
}

}  // namespace

BackgroundRasters::~BackgroundRasters() {
    for (Job& job : jobs_) job.made.wait();
}

void BackgroundRasters::start(std::string file, std::string svg, PixelSize size,
                              std::shared_ptr<RasterCache> keep) {
    std::future<Made> made =
        std::async(std::launch::async, [file, svg = std::move(svg), size, keep = std::move(keep)] {
            return rasterise(file, svg, size, keep);
        });
    jobs_.push_back({std::move(file), size, std::move(made)});
}

bool BackgroundRasters::pending(std::string_view file, PixelSize size) const {
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [&](const Job& job) { return job.file == file && job.size == size; });
}

std::vector<BackgroundRasters::Made> BackgroundRasters::finished(bool wait) {
    std::vector<Made> done;
    std::erase_if(jobs_, [&](Job& job) {
        if (!wait && job.made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        done.push_back(job.made.get());
        return true;
    });
    return done;
}

}  // namespace engine
