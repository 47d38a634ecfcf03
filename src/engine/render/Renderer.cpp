#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kWindowSurfaceInPagePixels = true;
#else
constexpr bool kWindowSurfaceInPagePixels = false;
#endif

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

#ifdef __EMSCRIPTEN__
// A canvas of its own, thrown away after, as the game's canvas would stay a WebGL canvas once asked.
EM_JS(char*, webGlRendererName, (), {
    const gl = document.createElement("canvas").getContext("webgl");
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
    const lose = gl && gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return stringToNewUTF8(String(name || ""));
});

/// What draws WebGL in this browser, when it tells.
std::string openGlRendererName() {
    char* name = webGlRendererName();
    std::string text = name ? name : "";
    std::free(name);
    return text;
}
#else
/// What draws OpenGL here, asked of a hidden window of its own, so that the game's window never becomes an
/// OpenGL window only to be drawn in software: it would keep the cost of one.
std::string openGlRendererName() {
    const SdlWindow probe(SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!probe) return {};
    const SDL_GLContext context = SDL_GL_CreateContext(probe.get());
    if (!context) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    std::string text = name ? reinterpret_cast<const char*>(name) : "";
    SDL_GL_DeleteContext(context);
    return text;
}
#endif

/// The name of the OpenGL implementation here when it rasterises on the processor; empty for any other
/// (a graphics card, or no OpenGL at all). A browser without a graphics card draws WebGL with SwiftShader.
std::string openGlInSoftware() {
    std::string text = openGlRendererName();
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
    if (accelerate || !kWindowSurfaceInPagePixels) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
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
    const bool inPagePixels =
        kWindowSurfaceInPagePixels && !(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_ALLOW_HIGHDPI);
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
    if (followsScreenPixels_) followScreenPixels();
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) == 0 && width > 0 && height > 0)
        size_ = {width, height};
    // A window of a new size starts with no picture.
    showAgain();
}

void Renderer::followScreenPixels() {
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas in its own pixels; the window is that many screen pixels, so that the
    // picture is drawn as sharp as the screen shows it.
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int shownWidth = 0;
    int shownHeight = 0;
    SDL_GetWindowSize(window_.get(), &shownWidth, &shownHeight);
    if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window_.get(), width, height);
#endif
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
    latest_.restart(size_.width, size_.height);
    if (world_.activeCamera()) return;
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    draws_.clear();
}

bool Renderer::present() {
    if (shownValid_ && latest_ == shown_) return false;
    drawPending();
    SDL_RenderPresent(renderer_.get());
    shown_ = latest_;
    shownValid_ = true;
    ++presented_;
    return true;
}

void Renderer::drawPending() {
    if (!draws_.target()) latest_.replayPending(renderer_.get());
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
