#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/platform/DebugLog.h"
#include "engine/render/WindowScreen.h"

namespace engine {

namespace {

std::runtime_error sdlFailure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

/// Whether the machine has a graphics device OpenGL could draw with (a kernel render node, or NVIDIA's own
/// driver); without one, OpenGL can only run on the processor, and asking it costs a context.
bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
#else
    return true;
#endif
}

/// The name of the OpenGL implementation here when it rasterises on the processor; empty for any other
/// (a graphics card, or no OpenGL at all). A browser without a graphics card draws WebGL with SwiftShader.
std::string openGlInSoftware() {
    std::string text = window_screen::openGlRendererName();
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "SwiftShader"}) {
        if (text.find(software) != std::string::npos) return text;
    }
    return {};
}

}  // namespace

std::optional<RendererChoice> rendererChoiceNamed(std::string_view name) {
    if (name == "auto") return RendererChoice::Auto;
    if (name == "accelerated") return RendererChoice::Accelerated;
    if (name == "software") return RendererChoice::Software;
    return std::nullopt;
}

std::unique_ptr<Renderer> Renderer::openWindow(const WindowOptions& options, ArtManifest manifest,
                                               DebugLog& log) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw sdlFailure("cannot start the video subsystem");
    bool accelerate = options.renderer != RendererChoice::Software;
    if (options.renderer == RendererChoice::Auto && !hasGraphicsDevice()) {
        log.write("renderer: no graphics device here; drawing with the software renderer, which costs less");
        accelerate = false;
    } else if (options.renderer == RendererChoice::Auto) {
        if (const std::string name = openGlInSoftware(); !name.empty()) {
            log.write("renderer: OpenGL is rasterised on the processor here (" + name +
                      "); drawing with the software renderer, which costs less");
            accelerate = false;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    // A browser's window surface has the page's pixels, not the screen's; the renderer then sizes the
    // window in the screen's pixels itself (followScreenPixels), which a high-density window would scale
    // a second time.
    if (accelerate || !window_screen::surfaceInPagePixels()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SdlWindow window(SDL_CreateWindow("keepup", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(options.width, 1), std::max(options.height, 1), flags));
    if (!window) {
        const std::runtime_error failure = sdlFailure("cannot open the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw failure;
    }
    SdlRenderer renderer;
    if (accelerate) {
        renderer.reset(
            SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer)
            log.write(std::string("renderer: no accelerated renderer (") + SDL_GetError() +
                      "), drawing in software");
    }
    if (!renderer) {
        // Left to itself SDL shows a software-drawn window through an OpenGL texture uploaded every frame,
        // which costs several times the drawing where OpenGL runs on the processor; the window system's
        // own shared-memory image shows the same picture for a fraction of it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        const std::runtime_error failure = sdlFailure("cannot make a renderer for the window");
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw failure;
    }
    const bool inPagePixels = window_screen::surfaceInPagePixels() &&
                              !(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_ALLOW_HIGHDPI);
    std::unique_ptr<Renderer> made(
        new Renderer(nullptr, std::move(window), std::move(renderer), std::move(manifest), log, true));
    if (inPagePixels) {
        made->followsScreenPixels_ = true;
        made->handleResize();
    }
    return made;
}

std::unique_ptr<Renderer> Renderer::headless(ScreenSize size, ArtManifest manifest, DebugLog& log) {
    if (size.width < 1 || size.height < 1)
        throw std::runtime_error("a headless screen needs at least 1 × 1 pixels");
    SdlSurface target(
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) throw sdlFailure("cannot make the headless screen");
    SdlRenderer renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer) throw sdlFailure("cannot make the software renderer");
    return std::unique_ptr<Renderer>(
        new Renderer(std::move(target), nullptr, std::move(renderer), std::move(manifest), log, false));
}

Renderer::Renderer(SdlSurface target, SdlWindow window, SdlRenderer renderer, ArtManifest manifest,
                   DebugLog& log, bool ownsVideo)
    : log_(log),
      ownsVideo_(ownsVideo),
      target_(std::move(target)),
      window_(std::move(window)),
      renderer_(std::move(renderer)),
      textures_(std::make_unique<TextureCache>(renderer_.get(), std::move(manifest), log)),
      draws_(renderer_.get(), latest_) {
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    // The software renderer draws into the window's own surface, or the headless one, which keeps its
    // pixels; an accelerated renderer's back buffer after a present is undefined.
    SDL_RendererInfo info{};
    keepsPixels_ =
        SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    handleResize();
    if (isHeadless()) size_ = {target_->w, target_->h};
}

Renderer::~Renderer() {
    // Nothing recorded is drawn any more as the textures go.
    latest_.restart(0, 0);
    world_.releaseTextures();
    textures_.reset();
    renderer_.reset();
    window_.reset();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Renderer::handleResize() {
    if (followsScreenPixels_) window_screen::followScreenPixels(window_.get());
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) == 0 && width > 0 && height > 0)
        size_ = {width, height};
    // A window of a new size starts with no picture.
    showAgain();
}

bool Renderer::resizeWindow(ScreenSize size) {
    if (!window_ || size.width < 1 || size.height < 1) return false;
    SDL_SetWindowSize(window_.get(), size.width, size.height);
    handleResize();
    return true;
}

bool Renderer::remeasureHeadless(ScreenSize size) {
    if (window_ || size.width < 1 || size.height < 1) return false;
    size_ = size;
    return true;
}

void Renderer::beginFrame() {
    textures_->beginFrame();
    textures_->followScreen(size_.width, size_.height);
    latest_.restart(size_.width, size_.height);
    if (world_.activeCamera()) return;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    draws_.clear();
}

bool Renderer::present() {
    if (shownValid_ && latest_ == shown_) return false;
    std::optional<FrameRecord::Rect> changed;
    if (keepsPixels_ && shownValid_ && latest_.replays() == replaysWhenShown_ && !draws_.target())
        changed = latest_.changedArea(shown_);
    if (changed)
        latest_.replayPending(renderer_.get(), &*changed);
    else
        drawPending();
    const SDL_Rect area = changed ? SDL_Rect{static_cast<int>(changed->x), static_cast<int>(changed->y),
                                             static_cast<int>(changed->w), static_cast<int>(changed->h)}
                                  : SDL_Rect{};
    // A browser's window drawn in software goes to its canvas from the program's memory.
    const bool onCanvas = followsScreenPixels_ && SDL_RenderFlush(renderer_.get()) == 0 &&
                          window_screen::showSurface(window_.get(), changed ? &area : nullptr);
    if (!onCanvas && changed && window_) {
        // The software renderer draws into the window's surface: the window system is handed the area
        // drawn, as a present would hand it the whole surface.
        SDL_RenderFlush(renderer_.get());
        if (area.w > 0 && area.h > 0) SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
    } else if (!onCanvas) {
        SDL_RenderPresent(renderer_.get());
    }
    shown_ = latest_;
    shownValid_ = true;
    replaysWhenShown_ = latest_.replays();
    ++presented_;
    return true;
}

void Renderer::drawPending() {
    if (!draws_.target()) latest_.replayPending(renderer_.get());
}

void Renderer::redrawFrame() {
    if (draws_.target()) return;
    latest_.markUndrawn();
    latest_.replayPending(renderer_.get());
    // Drawn in full, the frame shown leaves the screen holding it.
    if (shownValid_ && latest_ == shown_) replaysWhenShown_ = latest_.replays();
}

void Renderer::renderTargetsLost() {
    world_.releaseTextures();
    showAgain();
}

SdlSurface Renderer::readPixels() {
    drawPending();
    SdlSurface pixels(
        SDL_CreateRGBSurfaceWithFormat(0, size_.width, size_.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!pixels) return nullptr;
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                             pixels->pitch) != 0)
        return nullptr;
    return pixels;
}

bool Renderer::screenshot(const std::string& path) {
    const SdlSurface pixels = readPixels();
    if (!pixels || IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
        log_.write("screenshot: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
