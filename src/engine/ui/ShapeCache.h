#pragma once

#include <cstdint>
#include <vector>

#include "engine/Vec2.h"
#include "engine/render/Color.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;

namespace engine {

/// Plain interface shapes (rounded panels with their shadows and outlines) and nine-sliced pictures (buttons)
/// kept as textures of the size they are drawn at, so that one that holds still is copied rather than drawn
/// triangle by triangle or patch by patch every frame. A shape is kept once it has been drawn the same in two
/// frames running, so one that changes every frame (a fade) is never kept; at most `kMaxShapes` are, the
/// least recently drawn going first.
class ShapeCache {
  public:
    static constexpr std::size_t kMaxShapes = 64;

    /// Everything that decides a shape's pixels, lengths in pixels; for a sliced picture, the picture and
    /// where its slices land.
    struct Key {
        const void* picture = nullptr;
        float sliceLeft = 0.0f;
        float sliceRight = 0.0f;
        float sliceTop = 0.0f;
        float sliceBottom = 0.0f;
        int shape = 0;
        float width = 0.0f;
        float height = 0.0f;
        float cornerRadius = 0.0f;
        float ringThickness = 0.0f;
        float outlineWidth = 0.0f;
        float shadowSize = 0.0f;
        Vec2 shadowOffset;
        Vec2 subpixel;  ///< where in its first pixel a picture's rect starts, which decides how it is sampled
        Color color;
        Color outlineColor;
        Color shadowColor;

        bool operator==(const Key&) const = default;
    };
    /// A rectangle of a kept texture's pixels.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Entry {
        Key key;
        /// The whole shape; when it has an opaque `core`, only its rim: the bands above and below the core
        /// one over the other here, those left and right of it side by side in `sides`.
        SdlTexture texture;
        SdlTexture sides;
        int width = 0;
        int height = 0;
        int margin = 0;  ///< pixels around the shape's rect, for its shadow and soft edges
        std::uint64_t lastUsed = 0;
        /// The picture drawn into it, held so that the key's picture cannot name another one while kept.
        TextureHandle picture;
        /// Where every pixel is the opaque `coreColor`, so that it is filled rather than blended; empty when
        /// the shape has no such middle.
        Area core;
        Color coreColor;
    };

    /// Starts a frame drawn on `renderer`; the shapes kept for another renderer are dropped.
    void beginFrame(SDL_Renderer* renderer);
    /// The kept shape, or nullptr.
    const Entry* find(const Key& key);
    /// Whether `key` was drawn in an earlier frame too, so that it is worth keeping; notes it otherwise.
    bool settled(const Key& key);
    const Entry& keep(const Key& key, SdlTexture texture, int width, int height, int margin,
                      TextureHandle picture, Area core, Color coreColor, SdlTexture sides = {});
    /// Drops every texture (the renderer is about to go).
    void clear();
    std::size_t size() const { return entries_.size(); }
    /// The pixels the kept textures hold together.
    std::size_t pixels() const;

  private:
    struct Seen {
        Key key;
        std::uint64_t frame;
    };
    std::vector<Entry> entries_;
    std::vector<Seen> seen_;
    std::uint64_t frame_ = 1;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
