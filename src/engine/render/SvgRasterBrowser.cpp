// The browser rasterises SVG itself, far faster than SDL_image and outside the program's frame: the
// picture is decoded as an image, drawn on a canvas of its own and its pixels read back.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "engine/render/SvgRaster.h"

namespace {

// Starts making raster `job`; the page keeps its pixels until they are taken or forgotten. (JavaScript,
// which the formatter would break.)
// clang-format off
EM_JS(void, keepup_raster_start, (int job, const char* svg, int length, int width, int height), {
    const rasters = Module.keepupRasters || (Module.keepupRasters = new Map());
    const entry = { state: 0, pixels: null, width: 0, height: 0 };
    rasters.set(job, entry);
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

// 0 while raster `job` is being made, 1 once made (its size then in `size`), -1 when it cannot be.
EM_JS(int, keepup_raster_state, (int job, int* size), {
    const entry = Module.keepupRasters.get(job);
    if (entry.state == 1) {
        HEAP32[size >> 2] = entry.width;
        HEAP32[(size >> 2) + 1] = entry.height;
    }
    return entry.state;
});

// Copies a made raster's pixels to `pixels`, rows of its width packed, and forgets it.
EM_JS(void, keepup_raster_take, (int job, void* pixels), {
    HEAPU8.set(Module.keepupRasters.get(job).pixels, pixels);
    Module.keepupRasters.delete(job);
});

EM_JS(void, keepup_raster_forget, (int job), { Module.keepupRasters.delete(job); });

class PageRaster final : public engine::SvgRaster {
  public:
    PageRaster(std::string_view svg, engine::PixelSize size) : job_(++lastJob_) {
        keepup_raster_start(job_, svg.data(), static_cast<int>(svg.size()), size.width, size.height);
    }
    ~PageRaster() override {
        if (!taken_) keepup_raster_forget(job_);
    }
    PageRaster(const PageRaster&) = delete;
    PageRaster& operator=(const PageRaster&) = delete;

    bool done() override {
        if (state_ == 0) state_ = keepup_raster_state(job_, size_);
        return state_ != 0;
    }

    engine::SdlSurface take() override {
        if (state_ != 1 || taken_) return nullptr;
        engine::SdlSurface surface(
            SDL_CreateRGBSurfaceWithFormat(0, size_[0], size_[1], 32, SDL_PIXELFORMAT_RGBA32));
        if (!surface || surface->pitch != size_[0] * 4) return nullptr;
        keepup_raster_take(job_, surface->pixels);
        taken_ = true;
        return surface;
    }

  private:
    static inline int lastJob_ = 0;
    int job_;
    int state_ = 0;
    int size_[2] = {0, 0};
    bool taken_ = false;
};

}  // namespace

namespace engine {

std::unique_ptr<SvgRaster> SvgRaster::start(std::string_view svg, PixelSize size) {
    return std::make_unique<PageRaster>(svg, size);
}

}  // namespace engine
