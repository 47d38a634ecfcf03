/*
 * Keeps finished shape textures between frames and decides which are worth keeping. beginFrame
 * advances the frame counter that the other methods measure age by; for each shape, find looks for
 * a texture, settled tells after a miss whether the key was also drawn in the frame before, and
 * keep then stores the new texture. Entries sit in a plain vector, so what find and keep return is
 * good only until the next keep or clear.
 */
#include "engine/ui/ShapeCache.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

void ShapeCache::beginFrame(SDL_Renderer* renderer) {
    // SDL textures belong to the renderer that made them and cannot be drawn by another.
    if (renderer != renderer_) clear();
    renderer_ = renderer;
    ++frame_;
}

const ShapeCache::Entry* ShapeCache::find(const Key& key) {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    if (found == entries_.end()) return nullptr;
    found->lastUsed = frame_;
    return &*found;
}

bool ShapeCache::settled(const Key& key) {
    // Drops notes older than the previous frame: in frame 10 those of 9 and 10 stay and that of 8
    // goes, so a gap of one frame starts the count again.
    std::erase_if(seen_, [this](const Seen& seen) { return seen.frame + 1 < frame_; });
    const auto found =
        std::find_if(seen_.begin(), seen_.end(), [&](const Seen& seen) { return seen.key == key; });
    if (found == seen_.end()) {
        seen_.push_back({key, frame_});
        return false;
    }
    // The same shape drawn twice within one frame does not make it settled.
    if (found->frame == frame_) return false;
    seen_.erase(found);
    return true;
}

// Does not look for an equal key, so find has to have missed first.
const ShapeCache::Entry& ShapeCache::keep(const Key& key, SdlTexture texture, int width, int height,
                                          int margin, TextureHandle picture, Area core, Color coreColor,
                                          SdlTexture sides) {
    // Room is made before adding, so the count never passes kMaxShapes.
    if (entries_.size() >= kMaxShapes) {
        const auto oldest =
            std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
        entries_.erase(oldest);
    }
    entries_.push_back({key, std::move(texture), std::move(sides), width, height, margin, frame_,
                        std::move(picture), core, coreColor});
    return entries_.back();
}

std::size_t ShapeCache::pixels() const {
    std::size_t total = 0;
    for (const Entry& entry : entries_) {
        for (SDL_Texture* texture : {entry.texture.get(), entry.sides.get()}) {
            int width = 0;
            int height = 0;
            if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0)
                total += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        }
    }
    return total;
}

void ShapeCache::clear() {
    entries_.clear();
    seen_.clear();
}

}  // namespace engine
