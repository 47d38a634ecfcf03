#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/ArtManifest.h"
#include "engine/render/Color.h"
#include "engine/render/DrawCalls.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class DebugLog;

/// Which SDL renderer draws a window.
enum class RendererChoice {
    /// Accelerated and vsynced, unless the machine has no graphics device or its OpenGL is rasterised on
    /// the processor (Mesa's llvmpipe, a browser's SwiftShader): the software renderer then costs several
    /// times less.
    Auto,
    /// Accelerated and vsynced whenever SDL has such a renderer.
    Accelerated,
    /// SDL's software renderer, shown through the window system's shared-memory image (in a browser, the
    /// canvas's own picture) rather than an OpenGL texture.
    Software,
};

/// "auto", "accelerated" or "software"; empty for anything else.
std::optional<RendererChoice> rendererChoiceNamed(std::string_view name);

/// How the window opens.
struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    RendererChoice renderer = RendererChoice::Auto;
};

/// The drawing target with its textures and world draw list: a resizable window, or a headless surface
/// of fixed size drawn by the software renderer (automation and tests; no window, no video driver needed).
///
/// A frame: `beginFrame`, `renderWorld`, the interface drawn through `draws()`, then `present`. What the
/// frame draws on the screen is recorded and drawn only when it is shown or read: a frame that records the
/// very calls of the frame shown last is neither drawn nor presented, and on a screen that keeps its pixels
/// between frames (the software renderer's) only the area where the calls differ is drawn again.
class Renderer {
  public:
    /// Opens the window "keepup" with the renderer `options` choose, falling back to the software one.
    /// Throws std::runtime_error when no window can be made.
    static std::unique_ptr<Renderer> openWindow(const WindowOptions& options, ArtManifest manifest,
                                                DebugLog& log);
    /// Throws std::runtime_error for a size below 1 × 1 or when SDL cannot make the surface.
    static std::unique_ptr<Renderer> headless(ScreenSize size, ArtManifest manifest, DebugLog& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const { return size_.width; }
    int height() const { return size_.height; }
    bool isHeadless() const { return window_ == nullptr; }
    /// Takes the window's new drawable size; call on a window size change. A headless screen keeps its size.
    /// The next frame is shown whatever it draws.
    void handleResize();
    /// Sizes the window as a person dragging its edge would, and takes the new size; false for a
    /// headless screen or a size below 1 × 1.
    bool resizeWindow(ScreenSize size);
    /// Gives a headless screen a new measure without a new surface: for runs that lay out and simulate
    /// but never draw (a replay). False for a window or a size below 1 × 1.
    bool remeasureHeadless(ScreenSize size);

    /// Starts a frame: the screen is cleared to black, unless a camera will fill it with the world.
    void beginFrame();
    /// Draws the scenes' world through the active camera.
    void renderWorld() { world_.draw(draws_, *textures_); }
    /// Shows the frame, unless the screen shows the very same calls already; true when it was shown.
    bool present();
    /// Draws what the frame has recorded and not drawn yet, shown or not.
    void drawPending();
    /// Draws the whole frame recorded since `beginFrame` again, whatever the screen holds: the picture the
    /// frame draws in full. Call it before anything it draws from can go.
    void redrawFrame();
    /// Shows the next frame whatever it draws: the window system lost the picture (an expose, a restore).
    void showAgain() { shownValid_ = false; }
    /// The renderer's target textures lost their pixels (SDL_RENDER_TARGETS_RESET): the still layer is
    /// drawn again and the next frame shown.
    void renderTargetsLost();
    /// Frames shown so far.
    std::size_t presentedFrames() const { return presented_; }

    /// A copy of the frame drawn so far (ARGB8888); for a window, take it before `present`.
    SdlSurface readPixels();
    /// Writes the frame drawn so far as a PNG; false (logged) when it cannot.
    bool screenshot(const std::string& path);

    SDL_Renderer* sdl() const { return renderer_.get(); }
    /// What draws on this renderer: everything drawn on its screen goes through it.
    DrawCalls& draws() { return draws_; }
    SDL_Window* window() const { return window_.get(); }
    TextureCache& textures() { return *textures_; }
    WorldRenderer& world() { return world_; }

  private:
    Renderer(SdlSurface target, SdlWindow window, SdlRenderer renderer, ArtManifest manifest, DebugLog& log,
             bool ownsVideo);

    DebugLog& log_;
    bool ownsVideo_;
    SdlSurface target_;  ///< the headless screen
    SdlWindow window_;
    SdlRenderer renderer_;
    std::unique_ptr<TextureCache> textures_;  ///< before the renderer goes
    WorldRenderer world_;
    ScreenSize size_;
    FrameRecord latest_;  ///< what the latest frame draws
    FrameRecord shown_;   ///< what the frame shown last drew
    bool shownValid_ = false;
    bool keepsPixels_ = false;  ///< the screen holds its pixels from one frame to the next
    /// `latest_.replays()` when the screen last held the frame shown; any replay since leaves it holding
    /// something else.
    std::uint64_t replaysWhenShown_ = 0;
    std::size_t presented_ = 0;
    DrawCalls draws_;                   ///< records into `latest_`
    bool followsScreenPixels_ = false;  ///< a browser's window drawn in software
};

}  // namespace engine
