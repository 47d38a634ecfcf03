#include "engine/render/FrameRecord.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {

struct FrameRecord::Calls {
    int width = 0;
    int height = 0;
    std::vector<Call> calls;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

namespace {

// Vertices are compared byte for byte: the same bytes draw the same pixels.
static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "SDL_Vertex holds no padding");

SDL_FRect toSdl(const FrameRecord::Rect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

SDL_Rect toWholePixels(const FrameRecord::Rect& rect) {
    return {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
            static_cast<int>(rect.h)};
}

/// The renderer state a replay changes, put back when it is over.
struct SavedDrawState {
    explicit SavedDrawState(SDL_Renderer* renderer) : renderer(renderer) {
        SDL_GetRenderDrawColor(renderer, &color[0], &color[1], &color[2], &color[3]);
        SDL_GetRenderDrawBlendMode(renderer, &blend);
        clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    }
    ~SavedDrawState() {
        SDL_SetRenderDrawColor(renderer, color[0], color[1], color[2], color[3]);
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

    SDL_Renderer* renderer;
    Uint8 color[4] = {0, 0, 0, 0};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    bool clipped = false;
    SDL_Rect clip{};
};

/// A texture's modes for one call, put back right after it: SDL takes them when the call is queued.
struct TextureModes {
    TextureModes(SDL_Texture* texture, const FrameRecord::Call& call) : texture(texture) {
        SDL_GetTextureColorMod(texture, &color[0], &color[1], &color[2]);
        SDL_GetTextureAlphaMod(texture, &color[3]);
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetTextureColorMod(texture, call.textureColor[0], call.textureColor[1], call.textureColor[2]);
        SDL_SetTextureAlphaMod(texture, call.textureColor[3]);
        SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(call.textureBlend));
        // Read when the call is drawn rather than queued; a texture keeps the mode it was made with.
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        if (SDL_GetTextureScaleMode(texture, &scale) == 0 && scale != call.scaleMode)
            SDL_SetTextureScaleMode(texture, static_cast<SDL_ScaleMode>(call.scaleMode));
    }
    ~TextureModes() {
        SDL_SetTextureColorMod(texture, color[0], color[1], color[2]);
        SDL_SetTextureAlphaMod(texture, color[3]);
        SDL_SetTextureBlendMode(texture, blend);
    }
    TextureModes(const TextureModes&) = delete;
    TextureModes& operator=(const TextureModes&) = delete;

    SDL_Texture* texture;
    Uint8 color[4] = {0, 0, 0, 0};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

}  // namespace

FrameRecord::FrameRecord() : calls_(std::make_unique<Calls>()) {}

FrameRecord::~FrameRecord() = default;

FrameRecord& FrameRecord::operator=(const FrameRecord& other) {
    if (this == &other) return *this;
    calls_->width = other.calls_->width;
    calls_->height = other.calls_->height;
    calls_->calls.assign(other.calls_->calls.begin(), other.calls_->calls.end());
    calls_->vertices.assign(other.calls_->vertices.begin(), other.calls_->vertices.end());
    calls_->indices.assign(other.calls_->indices.begin(), other.calls_->indices.end());
    replayed_ = other.replayed_;
    return *this;
}

void FrameRecord::restart(int screenWidth, int screenHeight) {
    calls_->width = screenWidth;
    calls_->height = screenHeight;
    calls_->calls.clear();
    calls_->vertices.clear();
    calls_->indices.clear();
    replayed_ = 0;
}

void FrameRecord::add(const Call& call) { calls_->calls.push_back(call); }

void FrameRecord::addGeometry(Call call, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) {
    vertexCount = std::max(vertexCount, 0);
    indexCount = indices ? std::max(indexCount, 0) : 0;
    call.kind = Call::Kind::Geometry;
    call.firstVertex = static_cast<std::uint32_t>(calls_->vertices.size());
    call.vertexCount = static_cast<std::uint32_t>(vertexCount);
    call.firstIndex = static_cast<std::uint32_t>(calls_->indices.size());
    call.indexCount = static_cast<std::uint32_t>(indexCount);
    calls_->vertices.insert(calls_->vertices.end(), vertices, vertices + vertexCount);
    if (indexCount > 0) calls_->indices.insert(calls_->indices.end(), indices, indices + indexCount);
    calls_->calls.push_back(call);
}

bool FrameRecord::operator==(const FrameRecord& other) const {
    const Calls& a = *calls_;
    const Calls& b = *other.calls_;
    return a.width == b.width && a.height == b.height && a.calls == b.calls &&
           a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0);
}

std::size_t FrameRecord::size() const { return calls_->calls.size(); }

bool FrameRecord::pendingUses(const SDL_Texture* texture) const {
    const std::vector<Call>& calls = calls_->calls;
    return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(replayed_), calls.end(),
                       [texture](const Call& call) { return call.texture == texture; });
}

void FrameRecord::replayPending(SDL_Renderer* renderer) {
    if (!hasPending()) return;
    const SavedDrawState saved(renderer);
    const Call* previous = nullptr;
    for (; replayed_ < calls_->calls.size(); ++replayed_) {
        const Call& call = calls_->calls[replayed_];
        SDL_SetRenderDrawColor(renderer, call.drawColor[0], call.drawColor[1], call.drawColor[2],
                               call.drawColor[3]);
        SDL_SetRenderDrawBlendMode(renderer, static_cast<SDL_BlendMode>(call.drawBlend));
        // Each change of the clip is a command of SDL's own.
        if (!previous || previous->clipped != call.clipped || previous->clip != call.clip) {
            const SDL_Rect clip = toWholePixels(call.clip);
            SDL_RenderSetClipRect(renderer, call.clipped ? &clip : nullptr);
        }
        previous = &call;
        std::optional<TextureModes> modes;
        if (call.texture) modes.emplace(call.texture, call);
        const SDL_Rect source = toWholePixels(call.source);
        const SDL_FRect target = toSdl(call.target);
        const SDL_Rect* from = call.hasSource ? &source : nullptr;
        const SDL_FRect* to = call.hasTarget ? &target : nullptr;
        switch (call.kind) {
            case Call::Kind::Clear:
                SDL_RenderClear(renderer);
                break;
            case Call::Kind::FillRect:
                SDL_RenderFillRectF(renderer, to);
                break;
            case Call::Kind::Copy:
                SDL_RenderCopyF(renderer, call.texture, from, to);
                break;
            case Call::Kind::CopyRotated: {
                const SDL_FPoint center{call.centerX, call.centerY};
                SDL_RenderCopyExF(renderer, call.texture, from, to, call.angle,
                                  call.hasCenter ? &center : nullptr,
                                  static_cast<SDL_RendererFlip>(call.flip));
                break;
            }
            case Call::Kind::Geometry:
                SDL_RenderGeometry(renderer, call.texture, calls_->vertices.data() + call.firstVertex,
                                   static_cast<int>(call.vertexCount),
                                   call.indexCount > 0 ? calls_->indices.data() + call.firstIndex : nullptr,
                                   static_cast<int>(call.indexCount));
                break;
        }
    }
}

}  // namespace engine
