#include "engine/render/DrawCalls.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/FrameRecord.h"

namespace engine {

namespace {

/// The recording DrawCalls alive now: a texture that goes must first be drawn by those whose pending calls
/// use it, and SDL tells a texture's end to nobody else.
std::vector<DrawCalls*>& recorders() {
    static std::vector<DrawCalls*> alive;
    return alive;
}

std::uintptr_t lastStamp = 0;

FrameRecord::Rect toRecord(const SDL_FRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

FrameRecord::Rect toRecord(const SDL_Rect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
            static_cast<float>(rect.h)};
}

}  // namespace

DrawCalls::DrawCalls(SDL_Renderer* renderer) : renderer_(renderer) {}

DrawCalls::DrawCalls(SDL_Renderer* renderer, FrameRecord& record) : renderer_(renderer), record_(&record) {
    recorders().push_back(this);
}

DrawCalls::~DrawCalls() {
    if (record_) std::erase(recorders(), this);
}

bool DrawCalls::setTarget(SDL_Texture* texture) {
    if (SDL_SetRenderTarget(renderer_, texture) != 0) return false;
    target_ = texture;
    targetUntouched_ = texture != nullptr;
    return true;
}

void DrawCalls::drawingIntoTarget() {
    // Until the screen is drawn on again no call is recorded, so one look per visit to the target will do.
    if (!targetUntouched_) return;
    targetUntouched_ = false;
    beforePixelsChange(target_);
}

std::uintptr_t DrawCalls::stampOf(SDL_Texture* texture) {
    auto stamp = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
    if (stamp == 0) {
        stamp = ++lastStamp;
        SDL_SetTextureUserData(texture, reinterpret_cast<void*>(stamp));
    }
    return stamp;
}

void DrawCalls::beforePixelsChange(SDL_Texture* texture) {
    if (record_ && record_->pendingUses(texture)) drawPendingOnScreen();
    SDL_SetTextureUserData(texture, nullptr);
}

void DrawCalls::drawPendingOnScreen() {
    SDL_Texture* drawingInto = target_;
    if (drawingInto) SDL_SetRenderTarget(renderer_, nullptr);
    record_->replayPending(renderer_);
    if (drawingInto) SDL_SetRenderTarget(renderer_, drawingInto);
}

void DrawCalls::textureGoing(SDL_Texture* texture) {
    if (!texture) return;
    // A texture no record has drawn from since its pixels last changed has no stamp.
    const bool stamped = SDL_GetTextureUserData(texture) != nullptr;
    for (DrawCalls* calls : recorders()) {
        if (stamped && calls->record_->pendingUses(texture)) calls->drawPendingOnScreen();
        // SDL draws on the screen again once a target goes.
        if (calls->target_ == texture) {
            calls->target_ = nullptr;
            calls->targetUntouched_ = false;
        }
    }
}

bool DrawCalls::updatePixels(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    // Pending calls draw only from stamped textures.
    if (SDL_GetTextureUserData(texture) != nullptr) {
        for (DrawCalls* calls : recorders()) {
            if (calls->record_->pendingUses(texture)) calls->drawPendingOnScreen();
        }
        SDL_SetTextureUserData(texture, nullptr);
    }
    return SDL_UpdateTexture(texture, rect, pixels, pitch) == 0;
}

namespace {

/// A call with the renderer's state as it stands, as far as it decides the call's pixels: a state a call
/// does not use is left out, or a record would differ by what the frame before happened to leave.
FrameRecord::Call callNow(SDL_Renderer* renderer, FrameRecord::Call::Kind kind, bool textured = false) {
    using Kind = FrameRecord::Call::Kind;
    FrameRecord::Call call;
    call.kind = kind;
    if (kind == Kind::Clear || kind == Kind::FillRect) {
        SDL_GetRenderDrawColor(renderer, &call.drawColor[0], &call.drawColor[1], &call.drawColor[2],
                               &call.drawColor[3]);
    }
    if (kind == Kind::FillRect || (kind == Kind::Geometry && !textured)) {
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &blend);
        call.drawBlend = static_cast<int>(blend);
    }
    call.clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (call.clipped) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        call.clip = toRecord(clip);
    }
    return call;
}

}  // namespace

void DrawCalls::clear() {
    if (!recordingNow()) {
        drawingIntoTarget();
        SDL_RenderClear(renderer_);
        return;
    }
    record_->add(callNow(renderer_, FrameRecord::Call::Kind::Clear));
}

void DrawCalls::fillRect(const SDL_FRect* rect) {
    if (!recordingNow()) {
        drawingIntoTarget();
        SDL_RenderFillRectF(renderer_, rect);
        return;
    }
    FrameRecord::Call call = callNow(renderer_, FrameRecord::Call::Kind::FillRect);
    call.hasTarget = rect != nullptr;
    if (rect) call.target = toRecord(*rect);
    record_->add(call);
}

namespace {

/// The texture's state and stamp on `call`.
void takeTexture(FrameRecord::Call& call, SDL_Texture* texture, std::uintptr_t stamp) {
    call.texture = texture;
    call.content = stamp;
    SDL_GetTextureColorMod(texture, &call.textureColor[0], &call.textureColor[1], &call.textureColor[2]);
    SDL_GetTextureAlphaMod(texture, &call.textureColor[3]);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &blend);
    call.textureBlend = static_cast<int>(blend);
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scale);
    call.scaleMode = static_cast<int>(scale);
}

/// A copy of `texture` from `source` to `target` (either whole when null), as drawn now.
FrameRecord::Call copyCall(SDL_Renderer* renderer, FrameRecord::Call::Kind kind, SDL_Texture* texture,
                           std::uintptr_t stamp, const SDL_Rect* source, const SDL_FRect* target) {
    FrameRecord::Call call = callNow(renderer, kind);
    takeTexture(call, texture, stamp);
    call.hasSource = source != nullptr;
    if (source) call.source = toRecord(*source);
    call.hasTarget = target != nullptr;
    if (target) call.target = toRecord(*target);
    return call;
}

}  // namespace

void DrawCalls::copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target) {
    if (!texture) return;
    if (!recordingNow()) {
        drawingIntoTarget();
        SDL_RenderCopyF(renderer_, texture, source, target);
        return;
    }
    record_->add(
        copyCall(renderer_, FrameRecord::Call::Kind::Copy, texture, stampOf(texture), source, target));
}

void DrawCalls::copyRotated(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target,
                            double angle, const SDL_FPoint* center, int flip) {
    if (!texture) return;
    if (!recordingNow()) {
        drawingIntoTarget();
        SDL_RenderCopyExF(renderer_, texture, source, target, angle, center,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    FrameRecord::Call call =
        copyCall(renderer_, FrameRecord::Call::Kind::CopyRotated, texture, stampOf(texture), source, target);
    call.angle = angle;
    call.hasCenter = center != nullptr;
    if (center) {
        call.centerX = center->x;
        call.centerY = center->y;
    }
    call.flip = flip;
    record_->add(call);
}

void DrawCalls::geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                         const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0) return;
    if (!recordingNow()) {
        drawingIntoTarget();
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
        return;
    }
    FrameRecord::Call call = callNow(renderer_, FrameRecord::Call::Kind::Geometry, texture != nullptr);
    if (texture) takeTexture(call, texture, stampOf(texture));
    record_->addGeometry(call, vertices, vertexCount, indices, indexCount);
}

}  // namespace engine
