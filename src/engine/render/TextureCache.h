#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/ArtManifest.h"
#include "engine/render/Texture.h"

namespace engine {

class DebugLog;

/// The renderer's textures: sprites by logical name from the art manifest, rasterised once at their manifest
/// size, and pictures decoded from bytes (PNG, JPEG) under a key. A sprite that cannot be loaded is logged
/// once and drawn as a magenta square, so a missing picture shows without stopping the game.
class TextureCache {
  public:
    static constexpr int kFallbackSize = 64;

    /// `renderer` must outlive the cache.
    TextureCache(SDL_Renderer* renderer, ArtManifest manifest, DebugLog& log);

    /// The sprite's texture; the same handle on every call.
    TextureHandle sprite(std::string_view name);
    /// The sprite's pixel size from the manifest without rasterising it; the fallback's size when unknown.
    SDL_Point nativeSize(std::string_view name) const;
    bool isFallback(const TextureHandle& texture) const { return texture && texture == fallback_; }

    /// Decodes a picture and keeps it under `key`, replacing what was there; nullptr (logged) when the bytes
    /// are not a picture.
    TextureHandle loadFromBytes(const std::string& key, std::string_view bytes);
    /// A picture kept under `key`, or nullptr.
    TextureHandle picture(std::string_view key) const;
    /// Drops a picture or sprite from the cache; holders of its handle keep it until they let go.
    void release(std::string_view key);

    const ArtManifest& manifest() const { return manifest_; }

  private:
    TextureHandle fromSurface(SDL_Surface* surface);
    TextureHandle rasterise(const SpriteEntry& entry);
    TextureHandle makeFallback();

    SDL_Renderer* renderer_;
    ArtManifest manifest_;
    DebugLog& log_;
    TextureHandle fallback_;
    std::map<std::string, TextureHandle, std::less<>> rasters_;  ///< by file and size
    std::map<std::string, TextureHandle, std::less<>> sprites_;  ///< by logical name
    std::map<std::string, TextureHandle, std::less<>> pictures_;
};

}  // namespace engine
