#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

// SDL_image keeps (leaks) what it parsed of an SVG whose size comes out as zero, so such text never reaches
// it.
bool declaresSize(std::string_view svg) {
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

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, ArtManifest manifest, DebugLog& log)
    : renderer_(renderer), manifest_(std::move(manifest)), log_(log) {}

TextureHandle TextureCache::sprite(std::string_view name) {
    if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    TextureHandle texture;
    if (const SpriteEntry* entry = manifest_.sprite(name)) {
        const std::string rasterKey =
            entry->file.string() + "@" + std::to_string(entry->width) + "x" + std::to_string(entry->height);
        if (const auto it = rasters_.find(rasterKey); it != rasters_.end()) {
            texture = it->second;
        } else {
            texture = rasterise(*entry);
            if (texture) {
                rasters_.emplace(rasterKey, texture);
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

SDL_Point TextureCache::nativeSize(std::string_view name) const {
    if (const SpriteEntry* entry = manifest_.sprite(name)) return {entry->width, entry->height};
    return {kFallbackSize, kFallbackSize};
}

TextureHandle TextureCache::rasterise(const SpriteEntry& entry) {
    SdlRw file(SDL_RWFromFile(entry.file.string().c_str(), "rb"));
    if (!file) return nullptr;
    if (entry.file.extension() != ".svg") {
        SdlSurface surface(IMG_Load_RW(file.get(), 0));
        return surface ? fromSurface(surface.get()) : nullptr;
    }
    std::string text(static_cast<std::size_t>(std::max<Sint64>(SDL_RWsize(file.get()), 0)), '\0');
    if (SDL_RWread(file.get(), text.data(), 1, text.size()) != text.size()) return nullptr;
    if (!declaresSize(text)) {
        SDL_SetError("not an SVG with a width and height or a viewBox");
        return nullptr;
    }
    SdlRw bytes(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    SdlSurface surface(IMG_LoadSizedSVG_RW(bytes.get(), entry.width, entry.height));
    return surface ? fromSurface(surface.get()) : nullptr;
}

TextureHandle TextureCache::loadFromBytes(const std::string& key, std::string_view bytes) {
    SdlRw stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    SdlSurface surface(stream ? IMG_Load_RW(stream.get(), 0) : nullptr);
    TextureHandle texture = surface ? fromSurface(surface.get()) : nullptr;
    if (!texture) {
        log_.write("picture \"" + key + "\": cannot decode " + std::to_string(bytes.size()) +
                   " bytes: " + SDL_GetError());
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
    if (const auto it = sprites_.find(key); it != sprites_.end()) {
        std::erase_if(rasters_, [&](const auto& raster) { return raster.second == it->second; });
        sprites_.erase(it);
    }
}

TextureHandle TextureCache::fromSurface(SDL_Surface* surface) {
    SdlTexture texture(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Sprites are drawn smaller or larger than they were rasterised.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return std::make_shared<const Texture>(Texture{std::move(texture), surface->w, surface->h});
}

TextureHandle TextureCache::makeFallback() {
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
