// One ad picture of the development server's largest size (the full-size thumbnail) decoded from the
// downloaded bytes and made a texture, as the ad loader does for each card, against a bare SDL_image
// decode of the same bytes and against SDL_image with SDL's own texture upload, in the same run.
//
// The loader decodes in the frame its picture's download completes. Downloads run one at a time, so a
// frame decodes at most one picture, and no load runs during play (the gate stops it before the game
// scene loads); the summary gives that one decode as a share of a 60 Hz frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "devserver/DevServerProcess.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace {

std::string picture;

std::unique_ptr<engine::Renderer> headlessRenderer(engine::DebugLog& log) {
    return engine::Renderer::headless(
        {1280, 720}, engine::ArtManifest::load(KEEPUP_SOURCE_ROOT "/assets/art/manifest.toml", log), log);
}

SDL_Surface* decode(const std::string& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return IMG_Load_RW(stream, 1);
}

void EngineAdPicture(benchmark::State& state) {
    engine::DebugLog log;
    log.setEcho(false);
    auto renderer = headlessRenderer(log);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer->textures().loadFromBytes("ad/1/0", picture));
        renderer->textures().release("ad/1/0");
    }
}

void BareImgDecode(benchmark::State& state) {
    for (auto _ : state) {
        SDL_Surface* surface = decode(picture);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void BareImgDecodeAndTexture(benchmark::State& state) {
    engine::DebugLog log;
    log.setEcho(false);
    auto renderer = headlessRenderer(log);
    for (auto _ : state) {
        SDL_Surface* surface = decode(picture);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer->sdl(), surface);
        benchmark::DoNotOptimize(texture);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    {
        devserver_test::DevServerProcess server;
        const devserver_test::Reply reply = server.get("/web/ads/1.png");
        if (reply.status != 200 || reply.body.empty()) {
            std::fprintf(stderr, "the development server gave no picture (status %d)\n", reply.status);
            return 1;
        }
        picture = reply.body;
    }
    SDL_Surface* probe = decode(picture);
    if (!probe) {
        std::fprintf(stderr, "the server's picture does not decode: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("picture: %dx%d, %zu bytes\n", probe->w, probe->h, picture.size());
    SDL_FreeSurface(probe);

    benchmark::RegisterBenchmark("EngineAdPicture", EngineAdPicture)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BareImgDecode", BareImgDecode)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BareImgDecodeAndTexture", BareImgDecodeAndTexture)
        ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter([](const RatioReporter& r) {
        const double ours = r.microseconds("EngineAdPicture");
        std::printf(
            "ad picture decode + texture: %.2fx a bare SDL_image decode, %.2fx SDL_image with SDL's "
            "texture upload; %.1f us, %.1f%% of one 60 Hz frame\n",
            r.ratio("EngineAdPicture", "BareImgDecode"),
            r.ratio("EngineAdPicture", "BareImgDecodeAndTexture"), ours, ours / (1e6 / 60.0) * 100.0);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
