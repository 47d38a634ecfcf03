/*
 * Runs each raster as its own asynchronous task and holds its future in a list until a caller
 * collects the result.
 */
#include "engine/render/BackgroundRasters.h"

#include <algorithm>
#include <chrono>

namespace engine {

BackgroundRasters::~BackgroundRasters() {
    for (Job& job : jobs_) job.made.wait();
}

void BackgroundRasters::start(std::string file, std::string svg, PixelSize size,
                              std::shared_ptr<RasterCache> keep) {
    // The task copies `file` because the job entry below still needs the name.
    std::future<Made> made =
        std::async(std::launch::async, [file, svg = std::move(svg), size, keep = std::move(keep)] {
            return rasteriseNow(file, svg, size, keep);
        });
    jobs_.push_back({std::move(file), size, std::move(made)});
}

std::vector<BackgroundRasters::Made> BackgroundRasters::finished(bool wait) {
    std::vector<Made> done;
    std::erase_if(jobs_, [&](Job& job) {
        // A wait of zero seconds only polls, so an unfinished job stays listed for a later call.
        if (!wait && job.made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        done.push_back(job.made.get());
        return true;
    });
    return done;
}

}  // namespace engine
