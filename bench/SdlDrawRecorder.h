/*
 * Stands between a program and SDL: each extern "C" function here has the name and signature of an
 * SDL draw function, notes its arguments in one shared recorder while recording is on, then calls
 * the real function through a pointer looked up at run time. start() and stop() bracket a
 * recording, and stop() hands the list of calls to the caller. replay() walks such a list and
 * issues it through the same looked-up pointers, so a replay never passes through the recording
 * functions. Textures are kept as bare pointers, so they must still exist when the calls are
 * replayed.
 */
#pragma once

// Records the SDL draw calls a program makes while recording is on, so that a bare loop can issue the very
// same calls straight to SDL: the same textures, rectangles, vertices, colours, blend modes and clips.
// Include it in exactly one source file of a program: it defines the recorded SDL functions, which then
// take the place of SDL's own for every caller in the program and pass each call on to SDL.

#include <SDL.h>
#include <dlfcn.h>

#include <stdexcept>
#include <vector>

// One instance serves the whole program, because the free functions below have no other way to
// reach the recording state. Nothing here locks, so recording relies on the drawing being done
// from one thread.
class SdlDrawRecorder {
  public:
    // One flat record for every kind of call. Fields that a kind does not use keep their defaults,
    // and replay() reads only those belonging to the kind. The renderer is not stored: replay() is
    // told which one to draw on.
    struct Call {
        enum class Kind {
            DrawColor,
            Clear,
            BlendMode,
            Clip,
            TextureColor,
            TextureAlpha,
            TextureBlend,
            Target,
            FillRect,
            Copy,
            CopyEx,
            Geometry
        };
        // Has no default, so whoever creates a Call must set it; note() does this for recorded
        // calls.
        Kind kind;
        // Borrowed, never destroyed here. Null is meaningful: for Target it selects the renderer's
        // default target, for Geometry it means untextured triangles.
        SDL_Texture* texture = nullptr;
        // DrawColor uses all four channels, TextureColor only r, g and b, TextureAlpha only a.
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool hasRect = false;         ///< a clip rect, a source rect of a copy, or the rect a fill covers
        bool hasDestination = false;  ///< false for a copy or fill over the whole target
        SDL_Rect rect{};
        SDL_FRect destination{};
        double angle = 0.0;
        // False makes replay() pass a null centre, which SDL takes as the middle of the
        // destination.
        bool hasCenter = false;
        SDL_FPoint center{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        // Copies of the caller's arrays, which may be reused or gone by the time of the replay.
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    /// SDL's own functions, looked up past this program's.
    struct Sdl {
        // Each pointer takes its type from SDL's own declaration, so it follows the signature in
        // the header. The initialiser names the member only inside decltype, which does not
        // evaluate it, so nothing is read before it is set.
        decltype(&::SDL_SetRenderDrawColor) setRenderDrawColor =
            next<decltype(setRenderDrawColor)>("SDL_SetRenderDrawColor");
        decltype(&::SDL_RenderClear) renderClear = next<decltype(renderClear)>("SDL_RenderClear");
        decltype(&::SDL_SetRenderDrawBlendMode) setRenderDrawBlendMode =
            next<decltype(setRenderDrawBlendMode)>("SDL_SetRenderDrawBlendMode");
        decltype(&::SDL_RenderSetClipRect) renderSetClipRect =
            next<decltype(renderSetClipRect)>("SDL_RenderSetClipRect");
        decltype(&::SDL_SetTextureColorMod) setTextureColorMod =
            next<decltype(setTextureColorMod)>("SDL_SetTextureColorMod");
        decltype(&::SDL_SetTextureAlphaMod) setTextureAlphaMod =
            next<decltype(setTextureAlphaMod)>("SDL_SetTextureAlphaMod");
        decltype(&::SDL_SetTextureBlendMode) setTextureBlendMode =
            next<decltype(setTextureBlendMode)>("SDL_SetTextureBlendMode");
        decltype(&::SDL_SetRenderTarget) setRenderTarget =
            next<decltype(setRenderTarget)>("SDL_SetRenderTarget");
        decltype(&::SDL_RenderFillRect) renderFillRect = next<decltype(renderFillRect)>("SDL_RenderFillRect");
        decltype(&::SDL_RenderFillRectF) renderFillRectF =
            next<decltype(renderFillRectF)>("SDL_RenderFillRectF");
        decltype(&::SDL_RenderCopy) renderCopy = next<decltype(renderCopy)>("SDL_RenderCopy");
        decltype(&::SDL_RenderCopyF) renderCopyF = next<decltype(renderCopyF)>("SDL_RenderCopyF");
        decltype(&::SDL_RenderCopyExF) renderCopyExF = next<decltype(renderCopyExF)>("SDL_RenderCopyExF");
        decltype(&::SDL_RenderGeometry) renderGeometry = next<decltype(renderGeometry)>("SDL_RenderGeometry");

      private:
        template <typename Function>
        static Function next(const char* name) {
            // RTLD_NEXT starts the search after the object this code is in. An ordinary lookup
            // could find the function defined below, which would then call itself without end.
            void* found = dlsym(RTLD_NEXT, name);
            // Thrown while the recorder is being constructed, so a missing function surfaces at
            // the first use of instance(), with the function's name as the message.
            if (!found) throw std::runtime_error(name);
            return reinterpret_cast<Function>(found);
        }
    };

    static SdlDrawRecorder& instance() {
        // Built on first use, so the SDL pointers are in place whichever intercepted call comes
        // first, even one made during static initialisation.
        static SdlDrawRecorder recorder;
        return recorder;
    }
    const Sdl& sdl() const { return sdl_; }

    /// Forgets what was recorded and records from now on.
    void start() {
        calls_.clear();
        recording_ = true;
    }
    std::vector<Call> stop() {
        recording_ = false;
        // Moves the list out instead of copying it, vertex arrays included. start() clears calls_
        // before the next recording, so what the move leaves behind does not matter.
        return std::move(calls_);
    }
    bool recording() const { return recording_; }
    /// A new recorded call of `kind`, to be filled in by the caller.
    Call& note(Call::Kind kind) {
        // The returned reference holds only until the next note(), since growing the vector may
        // move its elements. This function does not look at recording_; the callers check it
        // first.
        calls_.emplace_back();
        calls_.back().kind = kind;
        return calls_.back();
    }

    /// Issues recorded calls to SDL on `renderer`.
    void replay(SDL_Renderer* renderer, const std::vector<Call>& calls) const {
        for (const Call& call : calls) {
            // Null carries SDL's own meaning: clipping off for Clip, the whole texture for Copy
            // and CopyEx.
            const SDL_Rect* rect = call.hasRect ? &call.rect : nullptr;
            switch (call.kind) {
                case Call::Kind::DrawColor:
                    sdl_.setRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, call.color.a);
                    break;
                case Call::Kind::Clear:
                    sdl_.renderClear(renderer);
                    break;
                case Call::Kind::BlendMode:
                    sdl_.setRenderDrawBlendMode(renderer, call.blend);
                    break;
                case Call::Kind::Clip:
                    sdl_.renderSetClipRect(renderer, rect);
                    break;
                case Call::Kind::TextureColor:
                    sdl_.setTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                    break;
                case Call::Kind::TextureAlpha:
                    sdl_.setTextureAlphaMod(call.texture, call.color.a);
                    break;
                case Call::Kind::TextureBlend:
                    sdl_.setTextureBlendMode(call.texture, call.blend);
                    break;
                case Call::Kind::Target:
                    sdl_.setRenderTarget(renderer, call.texture);
                    break;
                case Call::Kind::FillRect:
                    // Fills keep their rectangle in destination. Those recorded from the integer
                    // function also go out through the float one, with the same numbers.
                    sdl_.renderFillRectF(renderer, call.hasDestination ? &call.destination : nullptr);
                    break;
                case Call::Kind::Copy:
                    sdl_.renderCopyF(renderer, call.texture, rect,
                                     call.hasDestination ? &call.destination : nullptr);
                    break;
                case Call::Kind::CopyEx:
                    sdl_.renderCopyExF(renderer, call.texture, rect,
                                       call.hasDestination ? &call.destination : nullptr, call.angle,
                                       call.hasCenter ? &call.center : nullptr, call.flip);
                    break;
                case Call::Kind::Geometry:
                    sdl_.renderGeometry(renderer, call.texture, call.vertices.data(),
                                        static_cast<int>(call.vertices.size()),
                                        call.indices.empty() ? nullptr : call.indices.data(),
                                        static_cast<int>(call.indices.size()));
                    break;
            }
        }
    }

  private:
    SdlDrawRecorder() = default;

    Sdl sdl_;
    // Off at first, so calls made before start() are only passed on.
    bool recording_ = false;
    std::vector<Call> calls_;
};

extern "C" {

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    // Noted before SDL runs, so a call that SDL rejects is in the recording too. The caller still
    // gets SDL's own result.
    if (recorder.recording()) recorder.note(SdlDrawRecorder::Call::Kind::DrawColor).color = {r, g, b, a};
    return recorder.sdl().setRenderDrawColor(renderer, r, g, b, a);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) recorder.note(SdlDrawRecorder::Call::Kind::Clear);
    return recorder.sdl().renderClear(renderer);
}

int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blend) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) recorder.note(SdlDrawRecorder::Call::Kind::BlendMode).blend = blend;
    return recorder.sdl().setRenderDrawBlendMode(renderer, blend);
}

int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::Clip);
        // A null rect turns clipping off, and that has to be replayed as well, or later draws
        // would stay clipped.
        call.hasRect = rect != nullptr;
        if (rect) call.rect = *rect;
    }
    return recorder.sdl().renderSetClipRect(renderer, rect);
}

int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::TextureColor);
        call.texture = texture;
        // The 255 only fills the fourth channel; replay() does not read it for this kind. A
        // texture's alpha is recorded by its own call.
        call.color = {r, g, b, 255};
    }
    return recorder.sdl().setTextureColorMod(texture, r, g, b);
}

int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::TextureAlpha);
        call.texture = texture;
        call.color.a = alpha;
    }
    return recorder.sdl().setTextureAlphaMod(texture, alpha);
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::TextureBlend);
        call.texture = texture;
        call.blend = blend;
    }
    return recorder.sdl().setTextureBlendMode(texture, blend);
}

int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    // Switching back to the default target arrives here as a null texture and is recorded like any
    // other switch.
    if (recorder.recording()) recorder.note(SdlDrawRecorder::Call::Kind::Target).texture = texture;
    return recorder.sdl().setRenderTarget(renderer, texture);
}

namespace sdl_draw_recorder {

// Lets integer and float calls share one form of record: {10, 20, 30, 40} becomes {10.0f, 20.0f,
// 30.0f, 40.0f}. Whole numbers up to 2^24 convert exactly.
inline SDL_FRect floating(const SDL_Rect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
            static_cast<float>(rect.h)};
}

// Shared by both fill functions. Null, meaning the whole target, is kept apart from an empty
// rectangle by hasDestination.
inline void noteFill(const SDL_FRect* rect) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (!recorder.recording()) return;
    SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::FillRect);
    call.hasDestination = rect != nullptr;
    if (rect) call.destination = *rect;
}

// Shared by both plain copy functions. A null source and a null destination are noted separately,
// since either can be given without the other.
inline void noteCopy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* destination) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (!recorder.recording()) return;
    SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::Copy);
    call.texture = texture;
    call.hasRect = source != nullptr;
    if (source) call.rect = *source;
    call.hasDestination = destination != nullptr;
    if (destination) call.destination = *destination;
}

}  // namespace sdl_draw_recorder

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    // A named local, so that its address stays good during noteFill(), which copies the value. For
    // a null rect it is a mere placeholder and null is passed on.
    const SDL_FRect converted = rect ? sdl_draw_recorder::floating(*rect) : SDL_FRect{};
    sdl_draw_recorder::noteFill(rect ? &converted : nullptr);
    // SDL gets the caller's integer rectangle; the float version serves only the recording.
    return SdlDrawRecorder::instance().sdl().renderFillRect(renderer, rect);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    sdl_draw_recorder::noteFill(rect);
    return SdlDrawRecorder::instance().sdl().renderFillRectF(renderer, rect);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination) {
    // Only the destination is converted, as the source is in integers in both copy functions.
    const SDL_FRect converted = destination ? sdl_draw_recorder::floating(*destination) : SDL_FRect{};
    sdl_draw_recorder::noteCopy(texture, source, destination ? &converted : nullptr);
    return SdlDrawRecorder::instance().sdl().renderCopy(renderer, texture, source, destination);
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                    const SDL_FRect* destination) {
    sdl_draw_recorder::noteCopy(texture, source, destination);
    return SdlDrawRecorder::instance().sdl().renderCopyF(renderer, texture, source, destination);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_FRect* destination, const double angle, const SDL_FPoint* center,
                      const SDL_RendererFlip flip) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::CopyEx);
        call.texture = texture;
        call.hasRect = source != nullptr;
        if (source) call.rect = *source;
        call.hasDestination = destination != nullptr;
        if (destination) call.destination = *destination;
        call.angle = angle;
        // Keeps "no centre given" apart from a centre at (0, 0), which would turn the picture
        // about its top left corner.
        call.hasCenter = center != nullptr;
        if (center) call.center = *center;
        call.flip = flip;
    }
    return recorder.sdl().renderCopyExF(renderer, texture, source, destination, angle, center, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) {
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    if (recorder.recording()) {
        SdlDrawRecorder::Call& call = recorder.note(SdlDrawRecorder::Call::Kind::Geometry);
        call.texture = texture;
        // The check keeps a null array or a count of zero or less out of the pointer arithmetic;
        // the recorded list then stays empty. A quad drawn as two triangles would store 4 vertices
        // here and 6 indices below.
        if (vertices && vertexCount > 0) call.vertices.assign(vertices, vertices + vertexCount);
        if (indices && indexCount > 0) call.indices.assign(indices, indices + indexCount);
    }
    return recorder.sdl().renderGeometry(renderer, texture, vertices, vertexCount, indices, indexCount);
}

}  // extern "C"
