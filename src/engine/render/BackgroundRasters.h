#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SdlHandles.h"
#include "engine/render/Texture.h"

namespace engine {

class RasterCache;

/// SVG rasters made while the frames go on, so that a large picture never holds up a frame: on threads
/// of their own, or in the browser by the page's own rasteriser. Each is kept on disk (when a raster
/// cache is given) and put in the screen's channel order there too, so the main thread only turns it into
/// a texture.
class BackgroundRasters {
  public:
    /// A raster made, or the reason it could not be.
    struct Made {
        std::string file;
        PixelSize size;
        SdlSurface pixels;  ///< what the rasteriser gave; null when it failed
        SdlSurface view;    ///< `pixels` seen in the screen's channel order, when they had to be swapped
        bool opaque = false;
        /// Lines for the debug log (a raster that could not be made or kept), written on the main thread.
        std::vector<std::string> log;

        SDL_Surface* toUpload() const { return view ? view.get() : pixels.get(); }
    };

    BackgroundRasters() = default;
    /// Waits for the rasters still being made.
    ~BackgroundRasters();
    BackgroundRasters(const BackgroundRasters&) = delete;
    BackgroundRasters& operator=(const BackgroundRasters&) = delete;

    /// Starts rasterising `svg` (the text of `file`) at `size`; `keep`, when given, stores the raster.
    void start(std::string file, std::string svg, PixelSize size, std::shared_ptr<RasterCache> keep);
    bool pending(std::string_view file, PixelSize size) const;
    std::size_t pendingCount() const { return jobs_.size(); }
    /// The rasters finished by now; with `wait`, every one started, waiting for those still being made
    /// (where the frames may wait: a page cannot).
    std::vector<Made> finished(bool wait);

    /// Rasterises `svg` with SDL_image here and now, as a thread does for a job.
    static Made rasteriseNow(std::string file, const std::string& svg, PixelSize size,
                             const std::shared_ptr<RasterCache>& keep);
    /// Makes `made`'s raster of `svg` ready for the main thread from its pixels: kept (when `keep` is
    /// given), seen in the screen's order, its opacity known.
    static void prepare(Made& made, const std::string& svg, const std::shared_ptr<RasterCache>& keep);

  private:
    struct Job {
        std::string file;
        PixelSize size;
        std::future<Made> made;  ///< a thread's; the page finds its own by file and size
    };
    std::vector<Job> jobs_;
};

}  // namespace engine
