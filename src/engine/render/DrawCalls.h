#pragma once

#include <cstdint>

struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class FrameRecord;

/// The engine's one way of drawing with SDL, so that what a frame draws on the screen is known exactly.
///
/// A recording DrawCalls puts the calls that land on the screen into a FrameRecord, with the renderer's and
/// the texture's state as it stands at the call, rather than drawing them: the renderer then replays the
/// record only when it differs from the picture shown. Calls that land on a texture (a render target) are
/// drawn at once. A DrawCalls made without a record draws everything at once (an off-screen renderer).
///
/// A texture's pixels are known by a stamp kept in its SDL user data: a texture first drawn from gets a new
/// one, and a texture drawn into, or changed through `updatePixels`, loses its own, so that a record that
/// draws it next differs from any before. Nothing else may change a texture's pixels once it has been drawn
/// from, nor use its user data. The renderer's viewport, scale and logical size stay SDL's defaults.
class DrawCalls {
  public:
    /// Draws at once on `renderer`.
    explicit DrawCalls(SDL_Renderer* renderer);
    /// Records what lands on `renderer`'s screen into `record`, which must outlive it.
    DrawCalls(SDL_Renderer* renderer, FrameRecord& record);
    ~DrawCalls();
    DrawCalls(const DrawCalls&) = delete;
    DrawCalls& operator=(const DrawCalls&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    /// Draws the following calls into `texture`, or on the screen for nullptr; false when SDL cannot.
    bool setTarget(SDL_Texture* texture);
    SDL_Texture* target() const { return target_; }

    /// SDL_RenderClear with the renderer's draw colour.
    void clear();
    /// SDL_RenderFillRectF; nullptr fills the whole target.
    void fillRect(const SDL_FRect* rect);
    /// SDL_RenderCopyF with the texture's modes as they are now.
    void copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target);
    /// SDL_RenderCopyExF (`flip` an SDL_RendererFlip).
    void copyRotated(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* target, double angle,
                     const SDL_FPoint* center, int flip);
    /// SDL_RenderGeometry; `indices` may be null.
    void geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                  int indexCount);

    /// SDL_UpdateTexture: new pixels for `rect` of `texture` (nullptr: all of it).
    static bool updatePixels(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    /// Called as `texture` is about to be destroyed: a record's pending calls that draw from it are drawn
    /// first.
    static void textureGoing(SDL_Texture* texture);

  private:
    bool recordingNow() const { return record_ && !target_; }
    /// The texture's stamp, given one if it has none.
    static std::uintptr_t stampOf(SDL_Texture* texture);
    /// Before `texture`'s pixels change: pending calls that draw from it are drawn with the old ones.
    void beforePixelsChange(SDL_Texture* texture);
    void drawPendingOnScreen();
    /// Before a call draws into the target.
    void drawingIntoTarget();

    SDL_Renderer* renderer_;
    FrameRecord* record_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool targetUntouched_ = false;  ///< nothing drawn into the target since it was set
};

}  // namespace engine
