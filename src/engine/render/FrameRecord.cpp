/*
 * Keeps a frame's draw calls as data, so that they can be compared with another frame's and drawn
 * later through SDL. `restart` fixes the screen size and empties the record, and the add methods
 * then append calls in drawing order. `changedArea` pairs the calls of two records and unites the
 * reach of those that differ, giving a rectangle that `replayPending` can be limited to.
 * `replayed_` divides the calls already drawn from those still pending, so a record may be drawn
 * in several portions while calls are still being added.
 */
#include "engine/render/FrameRecord.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {

// The geometry of the whole frame lies in two shared arrays, and a call holds only its offsets and
// counts into them. Offsets rather than pointers stay right when the arrays grow or are copied.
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

using Rect = FrameRecord::Rect;
using Call = FrameRecord::Call;

/// SDL rounds a call's edges to whole pixels, outwards by less than this.
constexpr float kEdgeMargin = 2.0f;

bool isEmpty(const Rect& rect) { return rect.w <= 0.0f || rect.h <= 0.0f; }

// Left 10.3 and right 20.6 become 8 and 23, a width of 15. Too large an area only costs drawing,
// while too small a one would leave old pixels on the screen.
Rect spanning(float left, float top, float right, float bottom) {
    left = std::floor(left) - kEdgeMargin;
    top = std::floor(top) - kEdgeMargin;
    return {left, top, std::ceil(right) + kEdgeMargin - left, std::ceil(bottom) + kEdgeMargin - top};
}

// An empty rectangle adds nothing, so a union can be built up starting from one. Without these
// checks an empty one at (0, 0) would stretch the result to the screen's corner.
Rect united(const Rect& a, const Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// Rectangles that only touch at an edge share no pixel and give an empty result, never a negative
// width or height.
Rect intersected(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool covers(const Rect& rect, int width, int height) {
    return rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.w >= static_cast<float>(width) &&
           rect.y + rect.h >= static_cast<float>(height);
}

SDL_FRect toSdl(const FrameRecord::Rect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

// The casts cut fractions off. The areas `changedArea` returns lose nothing here, being built from
// whole screen sizes, whole clips and edges rounded by `spanning`.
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
        // A null rectangle turns clipping off, so a renderer that had no clip before does not keep
        // the last one of the replay.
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

// Defined here because the unique_ptr needs the complete `Calls` to delete it.
FrameRecord::~FrameRecord() = default;

// Assigning into the vectors reuses the memory they already hold, which matters for records copied
// again and again. `replayed_` comes along, so the same calls are pending in the copy, while
// `replays_` keeps this record's own count.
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

// Clearing keeps the vectors' capacity for the next frame. `replayed_` must go back to 0 with
// them, or it would point past the new calls and hide them from the replay. `replays_` counts on
// across restarts.
void FrameRecord::restart(int screenWidth, int screenHeight) {
    calls_->width = screenWidth;
    calls_->height = screenHeight;
    calls_->calls.clear();
    calls_->vertices.clear();
    calls_->indices.clear();
    replayed_ = 0;
}

void FrameRecord::add(const Call& call) { calls_->calls.push_back(call); }

// The offsets are taken before the arrays grow. With 4 vertices and 6 indices stored, the next
// quad gets `firstVertex` 4 and `firstIndex` 6. Its indices are stored as given, 0 to 3, since the
// replay hands SDL a pointer to the call's own first vertex.
void FrameRecord::addGeometry(Call call, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) {
    vertexCount = std::max(vertexCount, 0);
    // Null indices force the count to 0, whatever was passed, and the replay takes a count of 0 to
    // mean that there are none.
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

// How far either record has been replayed does not count, only what it would draw. The vertex
// counts are compared before the bytes so that memcmp stays within both arrays, and empty arrays
// skip it because their data may be null.
bool FrameRecord::operator==(const FrameRecord& other) const {
    const Calls& a = *calls_;
    const Calls& b = *other.calls_;
    return a.width == b.width && a.height == b.height && a.calls == b.calls &&
           a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0);
}

std::size_t FrameRecord::size() const { return calls_->calls.size(); }

// A rectangle holding every pixel the call may touch, cut to the screen and empty when it touches
// none. It may be larger than what is drawn but must not be smaller, because `changedArea` leaves
// everything outside it as it was.
Rect FrameRecord::reach(const Call& call) const {
    const Rect screen{0.0f, 0.0f, static_cast<float>(calls_->width), static_cast<float>(calls_->height)};
    // A clear fills the whole target, clip or not.
    if (call.kind == Call::Kind::Clear) return screen;
    // A call without a target rectangle fills the screen, so the whole of it stands unless a
    // branch below narrows it.
    Rect area = screen;
    if (call.kind == Call::Kind::Geometry) {
        // Returning here also keeps `first` from being read when the call has no vertex.
        if (call.vertexCount == 0) return {};
        const SDL_Vertex* first = calls_->vertices.data() + call.firstVertex;
        float left = first->position.x;
        float top = first->position.y;
        float right = left;
        float bottom = top;
        for (const SDL_Vertex* v = first; v != first + call.vertexCount; ++v) {
            left = std::min(left, v->position.x);
            top = std::min(top, v->position.y);
            right = std::max(right, v->position.x);
            bottom = std::max(bottom, v->position.y);
        }
        area = spanning(left, top, right, bottom);
    } else if (call.hasTarget && call.kind == Call::Kind::CopyRotated) {
        // Turned either way about its centre: the box holding both holds the picture.
        const Rect& to = call.target;
        // The centre is given relative to the target's top-left corner, and without one SDL turns
        // about the middle. A target at x = 100, 40 wide, turns about 120, or about 110 when
        // `centerX` is 10.
        const float cx = to.x + (call.hasCenter ? call.centerX : to.w * 0.5f);
        const float cy = to.y + (call.hasCenter ? call.centerY : to.h * 0.5f);
        const double radians = call.angle * 3.14159265358979323846 / 180.0;
        const auto c = static_cast<float>(std::cos(radians));
        const auto s = static_cast<float>(std::fabs(std::sin(radians)));
        float left = cx;
        float top = cy;
        float right = cx;
        float bottom = cy;
        // Each corner is turned with both signs of the sine. A 100 by 20 target at (0, 0) turned
        // by 90 degrees about (50, 10) spans x from 40 to 60 and y from -40 to 60 before the
        // margin. A flip needs no case of its own, as it mirrors the picture within the same
        // rectangle.
        for (const float x : {to.x - cx, to.x + to.w - cx}) {
            for (const float y : {to.y - cy, to.y + to.h - cy}) {
                for (const float sine : {s, -s}) {
                    const float px = cx + x * c - y * sine;
                    const float py = cy + x * sine + y * c;
                    left = std::min(left, px);
                    top = std::min(top, py);
                    right = std::max(right, px);
                    bottom = std::max(bottom, py);
                }
            }
        }
        area = spanning(left, top, right, bottom);
    } else if (call.hasTarget) {
        area = spanning(call.target.x, call.target.y, call.target.x + call.target.w,
                        call.target.y + call.target.h);
    }
    if (call.clipped) area = intersected(area, call.clip);
    return intersected(area, screen);
}

// No value means that the two records cannot be compared by area and the whole frame has to be
// drawn. An empty rectangle means that nothing differs.
std::optional<Rect> FrameRecord::changedArea(const FrameRecord& before) const {
    const Calls& now = *calls_;
    const Calls& then = *before.calls_;
    if (now.width != then.width || now.height != then.height || now.calls.empty()) return std::nullopt;
    // The first call must decide every pixel alone, so that the frames before show nowhere.
    const Call& first = now.calls.front();
    const bool unclipped = !first.clipped || covers(first.clip, now.width, now.height);
    const bool whole = !first.hasTarget || covers(first.target, now.width, now.height);
    // A fill or copy that blends would mix with what was on the screen before, and one that is
    // clipped or too small would leave part of it showing. A clear needs neither check.
    const bool paintsEverything =
        first.kind == Call::Kind::Clear ||
        (first.kind == Call::Kind::FillRect && first.drawBlend == SDL_BLENDMODE_NONE && unclipped && whole) ||
        (first.kind == Call::Kind::Copy && first.textureBlend == SDL_BLENDMODE_NONE && unclipped && whole);
    if (!paintsEverything) return std::nullopt;

    // Offsets are set to 0 in the copies because they shift when an earlier call gains or loses
    // vertices. A mesh that moved from vertex 4 to vertex 8 with the same contents is still the
    // same. The comparison of the copies also proves the counts equal, which the two array
    // comparisons below rely on.
    const auto same = [&](const Call& a, const Call& b) {
        Call placedA = a;
        Call placedB = b;
        placedA.firstVertex = placedB.firstVertex = 0;
        placedA.firstIndex = placedB.firstIndex = 0;
        if (!(placedA == placedB)) return false;
        if (a.vertexCount > 0 &&
            std::memcmp(now.vertices.data() + a.firstVertex, then.vertices.data() + b.firstVertex,
                        a.vertexCount * sizeof(SDL_Vertex)) != 0)
            return false;
        return std::equal(now.indices.begin() + a.firstIndex,
                          now.indices.begin() + a.firstIndex + a.indexCount,
                          then.indices.begin() + b.firstIndex);
    };
    // A pixel that no differing call touches is drawn by the same calls in both, in the same order.
    Rect changed;
    // Calls are paired by position, not searched for. If A, B, C becomes A, X, B, C, then X is
    // held against B and B against C, and the last C is left over. The area then covers X, B and
    // C, more than needed but still correct.
    const std::size_t common = std::min(now.calls.size(), then.calls.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Both places count: the old one has to be painted over and the new one painted. A fill 10
        // wide that moves from x = 100 to x = 130 reaches 98 to 112 and then 128 to 142, so the
        // area runs from 98 to 142.
        if (!same(now.calls[i], then.calls[i]))
            changed = united(changed, united(reach(now.calls[i]), before.reach(then.calls[i])));
    }
    // At most one of these two loops runs, for the longer record. Calls that are new must appear,
    // and calls that are gone must be painted over.
    for (std::size_t i = common; i < now.calls.size(); ++i) changed = united(changed, reach(now.calls[i]));
    for (std::size_t i = common; i < then.calls.size(); ++i)
        changed = united(changed, before.reach(then.calls[i]));
    return changed;
}

// Calls already replayed no longer matter, since SDL has been given them. The search therefore
// starts at `replayed_`, and finds nothing once all are drawn.
bool FrameRecord::pendingUses(const SDL_Texture* texture) const {
    const std::vector<Call>& calls = calls_->calls;
    return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(replayed_), calls.end(),
                       [texture](const Call& call) { return call.texture == texture; });
}

// Draws the calls from `replayed_` onwards, in order, and moves it along. A second call draws
// nothing until more are added, and a replay in mid-frame leaves only the later calls for the next
// one. With `within`, drawing is held to that rectangle and pixels outside it stay.
void FrameRecord::replayPending(SDL_Renderer* renderer, const Rect* within) {
    if (!hasPending()) return;
    ++replays_;
    const SavedDrawState saved(renderer);
    // The clip the renderer holds at the start is not compared, so the first call drawn always
    // sets its own. Later calls set it only when it changes.
    bool clipSet = false;
    bool clipped = false;
    Rect clip;
    for (; replayed_ < calls_->calls.size(); ++replayed_) {
        const Call& call = calls_->calls[replayed_];
        bool clipsNow = call.clipped;
        Rect clipNow = call.clip;
        if (within) {
            clipsNow = true;
            // A clear takes `within` alone, because its recorded clip would not have limited it.
            // For the rest, both limits apply.
            clipNow =
                call.clipped && call.kind != Call::Kind::Clear ? intersected(call.clip, *within) : *within;
            // The call cannot touch the area and is passed over, but the loop still counts it as
            // replayed. An empty `within` therefore draws nothing and leaves nothing pending.
            if (isEmpty(clipNow)) continue;
        }
        SDL_SetRenderDrawColor(renderer, call.drawColor[0], call.drawColor[1], call.drawColor[2],
                               call.drawColor[3]);
        SDL_SetRenderDrawBlendMode(renderer, static_cast<SDL_BlendMode>(call.drawBlend));
        // Each change of the clip is a command of SDL's own.
        if (!clipSet || clipped != clipsNow || clip != clipNow) {
            const SDL_Rect rect = toWholePixels(clipNow);
            SDL_RenderSetClipRect(renderer, clipsNow ? &rect : nullptr);
            clipSet = true;
            clipped = clipsNow;
            clip = clipNow;
        }
        if (within && call.kind == Call::Kind::Clear) {
            // A clear ignores the clip: the same colour fills the area alone.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            const SDL_FRect area = toSdl(clipNow);
            SDL_RenderFillRectF(renderer, &area);
            continue;
        }
        // Lives until the end of this pass, so the texture's modes are put back after the draw and
        // before the next call, which may use the same texture with others. It stays empty for a
        // call without a texture.
        std::optional<TextureModes> modes;
        if (call.texture) modes.emplace(call.texture, call);
        const SDL_Rect source = toWholePixels(call.source);
        const SDL_FRect target = toSdl(call.target);
        // A null pointer tells SDL to use the whole texture or the whole target. A missing
        // rectangle must not be passed on as one of zero size.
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
                // The pointer starts at the call's own vertices because its indices count from 0
                // there. Without indices SDL takes the vertices in order, three to a triangle.
                SDL_RenderGeometry(renderer, call.texture, calls_->vertices.data() + call.firstVertex,
                                   static_cast<int>(call.vertexCount),
                                   call.indexCount > 0 ? calls_->indices.data() + call.firstIndex : nullptr,
                                   static_cast<int>(call.indexCount));
                break;
        }
    }
}

}  // namespace engine
