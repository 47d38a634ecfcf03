#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/platform/DebugLog.h"
#include "engine/render/BackgroundRasters.h"
#include "engine/render/DrawCalls.h"
#include "engine/render/RasterCache.h"
#include "engine/render/ScreenFormat.h"

namespace engine {

namespace {

// SDL_image keeps (leaks) what it parsed of an SVG whose size comes out as zero, so such text never reaches
// it.
bool declaresSize(std::string_view svg) {
    // A text search of the first opening tag, not a parse: a tag with a viewBox passes, as does
    // one with both width and height, but width alone does not.
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = svg.substr(open, close - open);
    const auto has = [&](std::string_view attribute) {
        return tag.find(attribute) != std::string_view::npos;
    };
    return has("viewBox") || (has("width") && has("height"));
}

bool isSvg(const std::filesystem::path& file) { return file.extension() == ".svg"; }

}  // namespace

void tintForDraw(const Texture& texture, Color color) {
    SDL_Texture* sdl = texture.sdl();
    SDL_SetTextureColorMod(sdl, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdl, color.a);
    // Blending is off only when picture and tint are both opaque; a tint alpha of 254 turns it on
    // again. These settings stay on the texture, which several sprites may share, so they are set
    // before each draw.
    SDL_SetTextureBlendMode(sdl, texture.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A budget of zero or less means "follow the screen", with 1280 by 720 assumed until
// followScreen() gets a real size. shownPixelBudget_ is computed from budgetFollowsScreen_, so
// that member has to be declared first in the class.
TextureCache::TextureCache(SDL_Renderer* renderer, ArtManifest manifest, DebugLog& log,
                           std::int64_t shownPixelBudget)
    : renderer_(renderer),
      manifest_(std::move(manifest)),
      log_(log),
      budgetFollowsScreen_(shownPixelBudget <= 0),
      shownPixelBudget_(budgetFollowsScreen_ ? kShownScreens * 1280 * 720 : shownPixelBudget) {}

TextureCache::~TextureCache() = default;

TextureHandle TextureCache::sprite(std::string_view name) {
    // The fallback is remembered under the name too, so a missing sprite is logged once and not
    // looked for again until release().
    if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    TextureHandle texture;
    if (const SpriteEntry* entry = manifest_.sprite(name)) {
        const RasterView key{entry->file.native(), entry->width, entry->height};
        if (const auto it = rasters_.find(key); it != rasters_.end()) {
            texture = it->second.texture;
        } else {
            texture = rasterise(*entry, {entry->width, entry->height});
            if (texture) {
                // Not marked as shown: the raster stays out of the budget, idle() passes over it,
                // and it remains until release().
                rasters_.emplace(RasterKey{entry->file.native(), entry->width, entry->height},
                                 Raster{texture, false, frame_});
            } else {
                log_.write("sprite \"" + std::string(name) + "\": cannot load " + entry->file.string() +
                           ": " + SDL_GetError() + "; drawing the fallback");
            }
        }
    } else {
        log_.write("sprite \"" + std::string(name) + "\" is not in the art manifest; drawing the fallback");
    }
    if (!texture) texture = makeFallback();
    sprites_.emplace(std::string(name), texture);
    return texture;
}

TextureHandle TextureCache::sprite(std::string_view name, PixelSize shown) {
    const SpriteEntry* entry = manifest_.sprite(name);
    // These cases use the manifest raster. A file that is not an SVG gains nothing from a second
    // size, because rasterise() loads it at its own size whatever is asked.
    if (!entry || shown.width < 1 || shown.height < 1 || shown.width > kMaxShownSide ||
        shown.height > kMaxShownSide || (shown.width == entry->width && shown.height == entry->height) ||
        !isSvg(entry->file))
        return sprite(name);
    const std::string& file = entry->file.native();
    if (const auto it = rasters_.find(RasterView{file, shown.width, shown.height}); it != rasters_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    const auto wanted = std::find_if(wanted_.begin(), wanted_.end(), [&](const Wanted& candidate) {
        return candidate.entry == entry && candidate.size == shown;
    });
    // Settled means asked for in an earlier frame as well. A size first wanted in frame 8 is drawn
    // from the nearest raster, and made in frame 9 if it is wanted again; a size that changes
    // every frame during a zoom is not rasterised at each step. Two requests within one frame do
    // not settle it.
    const bool settled = wanted != wanted_.end() && wanted->frame < frame_;
    if (!settled) {
        if (TextureHandle nearest = nearestRaster(name, file, shown)) {
            if (wanted == wanted_.end()) {
                wanted_.push_back({entry, shown, frame_});
            } else {
                wanted->frame = frame_;
            }
            return nearest;
        }
        // The first sight of a picture is rasterised at once, at the size it is shown.
    }
    if (wanted != wanted_.end()) wanted_.erase(wanted);
    const std::int64_t pixels = static_cast<std::int64_t>(shown.width) * shown.height;
    // Idle rasters go before the new one is made, which keeps the peak of memory lower.
    keepWithinBudget(pixels);
    // A size that cannot be rasterised keeps the manifest raster, so it is not tried again every frame.
    TextureHandle texture = rasterise(*entry, shown);
    if (!texture) texture = sprite(name);
    rasters_.emplace(RasterKey{file, shown.width, shown.height}, Raster{texture, true, frame_});
    shownPixels_ += pixels;
    // The caller may still hold the old size until this returns, so dropping it waits for
    // beginFrame().
    resized_.push_back({file, shown.width, shown.height});
    return texture;
}

TextureHandle TextureCache::nearestRaster(std::string_view name, std::string_view file,
                                          PixelSize shown) const {
    // The picture already resolved for the name wins, whatever its size.
    if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    const Raster* nearest = nullptr;
    int nearestGap = 0;
    for (const auto& [key, raster] : rasters_) {
        if (key.file != file) continue;
        // For 100 by 50, a raster of 80 by 40 has a gap of 20 + 10 = 30 and beats one of 160 by
        // 80, whose gap is 60 + 30 = 90.
        const int gap = std::abs(key.width - shown.width) + std::abs(key.height - shown.height);
        if (!nearest || gap < nearestGap) {
            nearest = &raster;
            nearestGap = gap;
        }
    }
    return nearest ? nearest->texture : nullptr;
}

PixelSize TextureCache::nativeSize(std::string_view name) const {
    // Answered from the manifest alone, so a layout can be measured before anything is loaded.
    if (const SpriteEntry* entry = manifest_.sprite(name)) return {entry->width, entry->height};
    return {kFallbackSize, kFallbackSize};
}

void TextureCache::beginFrame() {
    // Comes first, because the age tests below compare against the new frame number.
    ++frame_;
    // By now whoever drew a picture at its old size holds the new one.
    for (const RasterKey& made : resized_) dropOtherSizes(made.file, {made.width, made.height});
    resized_.clear();
    takeLargeArt();
    // A size wanted in frame 8 survives into frame 9 and is gone in frame 10, so it has to be
    // wanted in consecutive frames to settle.
    std::erase_if(wanted_, [this](const Wanted& candidate) { return candidate.frame + 1 < frame_; });
}

std::size_t TextureCache::shownRasterCount() const {
    return static_cast<std::size_t>(std::count_if(rasters_.begin(), rasters_.end(),
                                                  [](const auto& raster) { return raster.second.shown; }));
}

void TextureCache::followScreen(int width, int height) {
    // A window without a size leaves the budget as it was. A smaller budget evicts nothing here;
    // that happens when the next size is made.
    if (budgetFollowsScreen_ && width > 0 && height > 0)
        shownPixelBudget_ = kShownScreens * static_cast<std::int64_t>(width) * height;
}

bool TextureCache::idle(const Raster& raster) const {
    // A raster a sprite still holds is drawn whether or not it was asked for lately; letting it go would
    // free nothing.
    return raster.shown && raster.lastUsed < frame_ && raster.texture.use_count() == 1;
}

// One frame stricter than idle(). When a size made in frame 10 is followed up in frame 11, another
// size goes only if it was last asked for in frame 9 or before, so two sprites showing one picture
// at two sizes do not evict each other.
bool TextureCache::unused(const Raster& raster) const { return idle(raster) && raster.lastUsed + 1 < frame_; }

void TextureCache::dropOtherSizes(std::string_view file, PixelSize kept) {
    for (auto it = rasters_.begin(); it != rasters_.end();) {
        const bool other = it->first.width != kept.width || it->first.height != kept.height;
        if (it->first.file != file || !other || !unused(it->second)) {
            ++it;
            continue;
        }
        shownPixels_ -= static_cast<std::int64_t>(it->first.width) * it->first.height;
        it = rasters_.erase(it);
    }
}

void TextureCache::keepWithinBudget(std::int64_t incoming) {
    // Evicts the least recently used idle raster until the new one fits: with a budget of 100, 90
    // in use and 30 coming, at least 20 must go. The budget is a soft limit, as the new raster is
    // made even when nothing more can be dropped.
    while (shownPixels_ + incoming > shownPixelBudget_) {
        auto oldest = rasters_.end();
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it) {
            if (idle(it->second) &&
                (oldest == rasters_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        }
        if (oldest == rasters_.end()) return;  // everything left is drawn or held
        shownPixels_ -= static_cast<std::int64_t>(oldest->first.width) * oldest->first.height;
        rasters_.erase(oldest);
    }
}

const std::string& TextureCache::svgText(const std::filesystem::path& file) {
    // An unreadable file is kept as an empty text, so it is not opened again until release(). The
    // returned reference points into the cache and must not be used after the entry is erased.
    if (const auto it = svgTexts_.find(file.native()); it != svgTexts_.end()) return it->second;
    std::string text;
    if (SdlRw stream{SDL_RWFromFile(file.c_str(), "rb")}) {
        // SDL reports an unknown size as a negative number, which becomes an empty text here.
        text.resize(static_cast<std::size_t>(std::max<Sint64>(SDL_RWsize(stream.get()), 0)));
        // A short read is treated as a failure, so half an SVG does not reach the parser.
        if (SDL_RWread(stream.get(), text.data(), 1, text.size()) != text.size()) text.clear();
    }
    return svgTexts_.emplace(file.native(), std::move(text)).first->second;
}

TextureHandle TextureCache::rasterise(const SpriteEntry& entry, PixelSize size) {
    // Each source that gives null hands over to the next one. On failure the reason is left in
    // SDL's error string, which sprite() puts in the log.
    if (!isSvg(entry.file)) {
        SdlSurface surface(IMG_Load(entry.file.c_str()));
        return surface ? fromSurface(surface.get()) : nullptr;
    }
    const std::string& text = svgText(entry.file);
    if (text.empty()) {
        SDL_SetError("cannot read the file");
        return nullptr;
    }
    if (!declaresSize(text)) {
        SDL_SetError("not an SVG with a width and height or a viewBox");
        return nullptr;
    }
    if (onDisk_) {
        if (TextureHandle kept = keptRaster(text, size)) return kept;
    }
    if (TextureHandle standIn = standInWhileMade(entry.file, text, size)) return standIn;
    // The stream reads `text` in place without copying it, so the cached string has to stay put
    // until the surface is made.
    SdlRw bytes(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    SdlSurface surface(IMG_LoadSizedSVG_RW(bytes.get(), size.width, size.height));
    if (!surface) return nullptr;
    // Stored before fromSurface(), which may swap the channels in these same pixels and leave the
    // surface declaring the wrong order.
    if (onDisk_) onDisk_->store(text, size, *surface, log_);
    return fromSurface(surface.get());
}

void TextureCache::keepRastersIn(std::filesystem::path folder) {
    // Shared, because the background jobs are handed the same cache.
    onDisk_ = std::make_shared<RasterCache>(std::move(folder));
}

std::size_t TextureCache::largeArtPending() const { return background_ ? background_->pendingCount() : 0; }

TextureHandle TextureCache::standInWhileMade(const std::filesystem::path& file, const std::string& svg,
                                             PixelSize size) {
    if (largeArt_ == LargeArt::AtOnce || static_cast<std::int64_t>(size.width) * size.height < kLargePixels)
        return nullptr;
    for (const StandIn& standIn : standIns_) {
        if (standIn.file == file.native() && standIn.size == size) return standIn.texture;
    }
    // The lower bound of 1 matters for long thin pictures, where a side shorter than the divisor
    // would come out as zero.
    const PixelSize small{std::max(1, size.width / kStandInDivisor),
                          std::max(1, size.height / kStandInDivisor)};
    SdlRw bytes(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
    SdlSurface surface(IMG_LoadSizedSVG_RW(bytes.get(), small.width, small.height));
    TextureHandle standIn = surface ? fromSurface(surface.get()) : nullptr;
    if (!standIn) return nullptr;
    if (!background_) background_ = std::make_unique<BackgroundRasters>();
    background_->start(file.native(), svg, size, onDisk_);
    standIns_.push_back({file.native(), size, standIn});
    return standIn;
}

void TextureCache::takeLargeArt() {
    if (!background_ || background_->pendingCount() == 0) return;
    for (BackgroundRasters::Made& made : background_->finished(largeArt_ == LargeArt::NextFrame)) {
        for (const std::string& line : made.log) log_.write(line);
        const auto standIn = std::find_if(standIns_.begin(), standIns_.end(), [&](const StandIn& candidate) {
            return candidate.file == made.file && candidate.size == made.size;
        });
        if (standIn == standIns_.end()) continue;  // released while it was made
        const TextureHandle shown = standIn->texture;
        standIns_.erase(standIn);
        // A picture that could not be made keeps its stand-in rather than being tried every frame.
        const TextureHandle full = made.pixels ? uploaded(made.toUpload(), made.opaque) : nullptr;
        if (!full) continue;
        // The texture is compared as well as the key, since the raster may have been released and
        // made anew in the meantime.
        if (const auto it = rasters_.find(RasterView{made.file, made.size.width, made.size.height});
            it != rasters_.end() && it->second.texture == shown)
            it->second.texture = full;
        // Several names can share one raster, so the search does not stop at the first match.
        for (auto& [name, texture] : sprites_) {
            if (texture == shown) texture = full;
        }
    }
}

TextureHandle TextureCache::loadFromBytes(const std::string& key, std::string_view bytes) {
    SdlRw stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    // The 0 leaves closing the stream to `stream`; a 1 would close it twice.
    SdlSurface surface(stream ? IMG_Load_RW(stream.get(), 0) : nullptr);
    TextureHandle texture = surface ? fromSurface(surface.get()) : nullptr;
    if (!texture) {
        log_.write("picture \"" + key + "\": cannot decode " + std::to_string(bytes.size()) +
                   " bytes: " + SDL_GetError());
        // A failed reload also removes the older picture, so picture() returns null for this key
        // and not outdated art.
        pictures_.erase(key);
        return nullptr;
    }
    pictures_[key] = texture;
    return texture;
}

TextureHandle TextureCache::picture(std::string_view key) const {
    const auto it = pictures_.find(key);
    return it == pictures_.end() ? nullptr : it->second;
}

void TextureCache::release(std::string_view key) {
    if (const auto it = pictures_.find(key); it != pictures_.end()) pictures_.erase(it);
    if (const auto it = sprites_.find(key); it != sprites_.end()) sprites_.erase(it);
    const SpriteEntry* entry = manifest_.sprite(key);
    if (!entry) return;
    const std::string& file = entry->file.native();
    // Drops the rasters of the file at every size, including those reached through another name.
    // Textures still held elsewhere live on through their shared handles.
    std::erase_if(rasters_, [&](const auto& raster) {
        if (raster.first.file != file) return false;
        // Manifest rasters were not added to the sum, so they are not subtracted either.
        if (raster.second.shown)
            shownPixels_ -= static_cast<std::int64_t>(raster.first.width) * raster.first.height;
        return true;
    });
    std::erase_if(wanted_, [&](const Wanted& candidate) { return candidate.entry->file == entry->file; });
    if (const auto text = svgTexts_.find(file); text != svgTexts_.end()) svgTexts_.erase(text);
}

TextureHandle TextureCache::keptRaster(std::string_view svg, PixelSize size) {
    // Read straight into the texture: a whole raster besides it would double the memory a large picture
    // takes at start.
    SdlTexture texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         size.width, size.height));
    if (!texture) return nullptr;
    bool opaque = true;
    const bool read = onDisk_->read(svg, size, [&](int firstRow, int rows, const std::uint32_t* pixels) {
        const SDL_Rect band{0, firstRow, size.width, rows};
        DrawCalls::updatePixels(texture.get(), &band, pixels, size.width * 4);
        const std::size_t count = static_cast<std::size_t>(size.width) * rows;
        // The top byte of an ARGB pixel is its alpha: 0x80FFFFFF gives 0x80 and makes the picture
        // see-through. Once one band fails, later ones are not scanned.
        opaque = opaque &&
                 std::all_of(pixels, pixels + count, [](std::uint32_t pixel) { return pixel >> 24 == 0xFF; });
    });
    // A read that stops midway may leave some bands filled; the handle destroys that texture and
    // rasterise() goes on to its next source.
    if (!read) return nullptr;
    return madeTexture(std::move(texture), size, opaque);
}

TextureHandle TextureCache::fromSurface(SDL_Surface* surface) {
    const SdlSurface reordered = inScreenOrder(surface);
    // The reordered view borrows the pixels of `surface`, so the caller keeps `surface` until the
    // upload is over. Opacity is read from the view that is uploaded, whose format matches the
    // bytes.
    SDL_Surface* upload = reordered ? reordered.get() : surface;
    return uploaded(upload, fullyOpaque(upload));
}

TextureHandle TextureCache::uploaded(SDL_Surface* surface, bool opaque) {
    SdlTexture texture(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!texture) return nullptr;
    return madeTexture(std::move(texture), {surface->w, surface->h}, opaque);
}

TextureHandle TextureCache::madeTexture(SdlTexture texture, PixelSize size, bool opaque) {
    // Only a starting state: tintForDraw() sets the blend mode again for each sprite drawn.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Pictures shown at a size still being settled are drawn scaled from a raster of another size.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return std::make_shared<const Texture>(Texture{std::move(texture), size.width, size.height, opaque});
}

TextureHandle TextureCache::makeFallback() {
    // One magenta square serves every missing sprite. If it cannot be made the result is null, and
    // the next call tries again.
    if (fallback_) return fallback_;
    SdlSurface surface(
        SDL_CreateRGBSurfaceWithFormat(0, kFallbackSize, kFallbackSize, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface) {
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 0, 255, 255));
        fallback_ = fromSurface(surface.get());
    }
    return fallback_;
}

}  // namespace engine
