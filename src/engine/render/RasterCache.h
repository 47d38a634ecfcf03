#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/render/SdlHandles.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

class DebugLog;

/// Rasters of SVG pictures kept on disk, so that a restart shows its first frame without rasterising
/// again. A raster is found by a hash of the SVG's text, the pixel size and SDL_image's version, so an
/// edited picture or another rasteriser never meets an old raster. The folder is kept within a byte
/// budget, the least recently written rasters going first. A file that cannot be read back as a raster of
/// the size asked for is ignored (and replaced), never trusted.
class RasterCache {
  public:
    static constexpr std::uintmax_t kByteBudget = 96u * 1024 * 1024;

    /// A partly written raster left by a writer that is gone (it crashed, or the machine stopped) is
    /// removed when the cache is opened; so is one older than this, whose writer's id may be another
    /// program's by now.
    static constexpr std::chrono::hours kAbandonedWriteAge{1};

    /// The folder is made when the first raster is stored.
    explicit RasterCache(std::filesystem::path folder, std::uintmax_t byteBudget = kByteBudget);

    /// Rows of a kept raster: `rows` rows from `firstRow` on, `width` ARGB8888 pixels each, packed.
    using Band = std::function<void(int firstRow, int rows, const std::uint32_t* pixels)>;
    /// How many rows a band holds at most.
    static constexpr int kBandRows = 32;

    /// Hands the kept raster of `svg` at `size` to `band` a band of rows at a time, top first, so that no
    /// more than a band is held besides wherever the rows go. False when there is no raster fit to use,
    /// also when one breaks off part way: what `band` was given is then to be thrown away.
    bool read(std::string_view svg, PixelSize size, const Band& band) const;
    /// Keeps `raster`, the picture of `svg` at `size`; false (logged) when it cannot be written, or when
    /// the raster is not of that size.
    bool store(std::string_view svg, PixelSize size, const SDL_Surface& raster, DebugLog& log);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path fileFor(std::string_view svg, PixelSize size) const;
    void keepWithinBudget();
    void removeAbandonedWrites();

    std::filesystem::path folder_;
    std::uintmax_t byteBudget_;
};

}  // namespace engine
