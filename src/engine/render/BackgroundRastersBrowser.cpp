// The browser rasterises SVG itself, far faster than SDL_image and outside the program's frames: the
// picture is decoded as an image, drawn on a canvas of its own and its pixels read back when done.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <map>

#include "engine/render/BackgroundRasters.h"

namespace engine {

namespace {

// Starts making the raster `key` names; the page keeps its pixels until they are taken or forgotten.
// (JavaScript, which the formatter would break.)
// clang-format off
EM_JS(void, keepup_raster_start, (const char* key, const char* svg, int length, int width, int height), {
    const rasters = Module.keepupRasters || (Module.keepupRasters = new Map());
    const entry = { state: 0, pixels: null, width: 0, height: 0 };
    rasters.set(UTF8ToString(key), entry);
    const url = URL.createObjectURL(new Blob([HEAPU8.slice(svg, svg + length)], { type: "image/svg+xml" }));
    const image = new Image();
    image.src = url;
    image.decode().then(() => {
        // Sized as SDL_image sizes it, in single-precision arithmetic, so both give the same pixels.
        const f = Math.fround;
        const scale = f(Math.min(f(width / image.naturalWidth), f(height / image.naturalHeight)));
        const w = Math.ceil(f(image.naturalWidth * scale));
        const h = Math.ceil(f(image.naturalHeight * scale));
        if (!(w > 0 && h > 0)) throw new Error("the picture has no size");
        const context = new OffscreenCanvas(w, h).getContext("2d", { willReadFrequently: true });
        context.drawImage(image, 0, 0, f(image.naturalWidth * scale), f(image.naturalHeight * scale));
        entry.pixels = context.getImageData(0, 0, w, h).data;
        entry.width = w;
        entry.height = h;
        entry.state = 1;
    }).catch(() => { entry.state = -1; }).finally(() => URL.revokeObjectURL(url));
});
// clang-format on

// 0 while the raster is being made, 1 once made (its size then in `size`), -1 when it cannot be.
EM_JS(int, keepup_raster_state, (const char* key, int* size), {
    const entry = Module.keepupRasters.get(UTF8ToString(key));
    if (entry.state == 1) {
        HEAP32[size >> 2] = entry.width;
        HEAP32[(size >> 2) + 1] = entry.height;
    }
    return entry.state;
});

// Copies a made raster's pixels to `pixels`, rows of its width packed.
EM_JS(void, keepup_raster_take, (const char* key, void* pixels),
      { HEAPU8.set(Module.keepupRasters.get(UTF8ToString(key)).pixels, pixels); });

EM_JS(void, keepup_raster_forget, (const char* key), { Module.keepupRasters.delete(UTF8ToString(key)); });

/// What a job needs once the page is done with it.
struct PageJob {
    std::string svg;
    std::shared_ptr<RasterCache> keep;
};

std::map<std::string, PageJob>& pageJobs() {
    static std::map<std::string, PageJob> jobs;
    return jobs;
}

std::string keyOf(const BackgroundRasters* owner, std::string_view file, PixelSize size) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(owner)) + ":" + std::to_string(size.width) + "x" +
           std::to_string(size.height) + ":" + std::string(file);
}

/// The page's raster, or nullptr.
SdlSurface takeFromPage(const std::string& key) {
    int size[2] = {0, 0};
    if (keepup_raster_state(key.c_str(), size) != 1) return nullptr;
    SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface || surface->pitch != size[0] * 4) return nullptr;
    keepup_raster_take(key.c_str(), surface->pixels);
    return surface;
}

}  // namespace

BackgroundRasters::~BackgroundRasters() {
    for (const Job& job : jobs_) {
        const std::string key = keyOf(this, job.file, job.size);
        keepup_raster_forget(key.c_str());
        pageJobs().erase(key);
    }
}

void BackgroundRasters::start(std::string file, std::string svg, PixelSize size,
                              std::shared_ptr<RasterCache> keep) {
    const std::string key = keyOf(this, file, size);
    keepup_raster_start(key.c_str(), svg.data(), static_cast<int>(svg.size()), size.width, size.height);
    pageJobs()[key] = {std::move(svg), std::move(keep)};
    jobs_.push_back({std::move(file), size, {}});
}

std::vector<BackgroundRasters::Made> BackgroundRasters::finished(bool) {
    // The page cannot wait for its rasteriser: what is not made yet is taken in a later frame.
    std::vector<Made> done;
    std::erase_if(jobs_, [&](Job& job) {
        const std::string key = keyOf(this, job.file, job.size);
        int size[2] = {0, 0};
        if (keepup_raster_state(key.c_str(), size) == 0) return false;
        const PageJob page = std::move(pageJobs().at(key));
        pageJobs().erase(key);
        Made made{job.file, job.size, takeFromPage(key), nullptr, false, {}};
        keepup_raster_forget(key.c_str());
        if (made.pixels) {
            prepare(made, page.svg, page.keep);
        } else {
            // A picture the page could not make is made here, as it would have been without the page.
            made = rasteriseNow(job.file, page.svg, job.size, page.keep);
        }
        done.push_back(std::move(made));
        return true;
    });
    return done;
}

}  // namespace engine
