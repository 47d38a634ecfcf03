// What a player's machine pays for each screen: the real game in a real 1280 × 720 window on an X server
// of its own (Xvfb), presenting at 60 Hz, against a bare SDL program that opens the same window the same
// way and copies one full-screen texture a frame. Both run side by side in one run, the bare program
// measured again right before each screen; each reads its own processor time over the same span.
// - processor time, percent of one core, frames run a second and frames shown a second (the game leaves
//   out a frame whose picture is on screen already), for the home menu, the shop, the leaderboard, play,
//   and the game over with the ad panel;
// - exec to the first frame shown, at the first start and at restarts (which find the pictures' rasters
//   kept on disk), and the peak resident memory after every screen.
//
// The window's program is run as a child: this program with --bare-window (the bare one), or the game in
// automation mode with --window, whose paced steps report their processor time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

extern char** environ;

namespace {

using Json = nlohmann::json;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kMeasuredSeconds = 3.0;
constexpr int kBareLaunches = 5;
/// The size the home scene's stadium is rasterised at to cover a 1280 × 720 window.
constexpr int kBackgroundWidth = 1728;
constexpr int kBackgroundHeight = 972;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

/// The peak resident memory of a running process in megabytes; 0 when it cannot be read.
double peakMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// --- the bare program ---

/// Opens the window as the game's software renderer does, draws one full-screen texture a frame, and
/// answers each line "S" on its input with S seconds of 60 Hz frames:
/// {"frames","wall_seconds","cpu_seconds"}. Its first line out is {"first_frame": monotonic seconds}.
///
/// `path` is how it presents: "software" as the game's software renderer does (the window system's shared
/// image), "software-through-gl" as SDL's software renderer does when left to itself (an OpenGL texture
/// uploaded every frame), "accelerated" with SDL's accelerated renderer, vsynced.
///
/// With `holdGameLayers` it also holds, filled but never drawn, the large textures the game keeps besides
/// the one it shows: a screen-sized target texture (its still layer) and the stadium's raster at the size
/// it covers this window. Memory is then compared like for like; the processor time is the same either way.
int runBareWindow(std::string_view path, bool holdGameLayers) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, path == "software-through-gl" ? "1" : "0");
    SDL_Window* window = SDL_CreateWindow("keepup", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    const Uint32 flags =
        path == "accelerated" ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, kWidth, kHeight)
                                    : nullptr;
    if (!texture) return 1;
    std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kWidth + x] =
                0xFF000000u | (x * 255 / kWidth) << 16 | y * 255 / kHeight;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    // The texture has them: kept, they would count towards the bare program's memory.
    std::vector<Uint32>().swap(pixels);

    const auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    frame();
    std::printf("{\"first_frame\":%.6f}\n", monotonicSeconds());
    std::fflush(stdout);
    // Made after the first frame, so that exec to first frame stays the bare program's own.
    std::vector<SDL_Texture*> held;
    if (holdGameLayers) {
        SDL_Texture* layer =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        SDL_Texture* raster =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kBackgroundWidth, kBackgroundHeight);
        if (!layer || !raster) return 1;
        SDL_SetRenderTarget(renderer, layer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        // Filled in place: a copy to upload from would count towards the peak.
        void* rasterPixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(raster, nullptr, &rasterPixels, &pitch) != 0) return 1;
        std::memset(rasterPixels, 0x40, static_cast<std::size_t>(pitch) * kBackgroundHeight);
        SDL_UnlockTexture(raster);
        held = {layer, raster};
    }

    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const long frames = std::lround(std::atof(line) * 60.0);
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        const double cpuAtStart = cpuSeconds();
        auto frameStart = started;
        for (long i = 0; i < frames; ++i) {
            frame();
            frameStart += std::chrono::microseconds(1000000 / 60);
            std::this_thread::sleep_until(frameStart);
        }
        std::printf("{\"frames\":%ld,\"wall_seconds\":%.6f,\"cpu_seconds\":%.6f}\n", frames,
                    std::chrono::duration<double>(Clock::now() - started).count(), cpuSeconds() - cpuAtStart);
        std::fflush(stdout);
    }
    for (SDL_Texture* kept : held) SDL_DestroyTexture(kept);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

std::string selfPath;

/// The bare program as a child, talked to over pipes.
class BareWindow {
  public:
    explicit BareWindow(std::string path = "software", bool holdGameLayers = false) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string flag = "--bare-window";
        std::string hold = "--hold-game-layers";
        char* argv[] = {selfPath.data(), flag.data(), path.data(), holdGameLayers ? hold.data() : nullptr,
                        nullptr};
        const double spawnedAt = monotonicSeconds();
        const int spawned = posix_spawn(&pid_, selfPath.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        if (spawned != 0) throw std::runtime_error("cannot start the bare program");
        to_ = fdopen(input[1], "w");
        from_ = fdopen(output[0], "r");
        execToFirstFrame = read().value("first_frame", 0.0) - spawnedAt;
    }
    ~BareWindow() {
        std::fclose(to_);
        std::fclose(from_);
        waitpid(pid_, nullptr, 0);
    }
    BareWindow(const BareWindow&) = delete;
    BareWindow& operator=(const BareWindow&) = delete;

    Json measure(double seconds) {
        std::fprintf(to_, "%g\n", seconds);
        std::fflush(to_);
        return read();
    }
    double peak() const { return peakMegabytes(pid_); }

    double execToFirstFrame = 0.0;

  private:
    Json read() {
        char line[256];
        if (!std::fgets(line, sizeof line, from_)) throw std::runtime_error("the bare program has gone");
        return Json::parse(line);
    }

    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// --- the game ---

struct Figures {
    double cpuPercent = 0.0;
    double fps = 0.0;  ///< frames run a second
    /// Frames a second that showed a new picture: the game leaves out a frame that would show the picture
    /// on screen already; the bare program shows every frame.
    double shownFps = 0.0;
};

Figures figuresOf(const Json& measured) {
    const double wall = measured.value("wall_seconds", 0.0);
    if (wall <= 0.0) return {};
    const double frames = measured.value("frames", 0.0);
    return {100.0 * measured.value("cpu_seconds", 0.0) / wall, frames / wall,
            measured.value("presented", frames) / wall};
}

/// One screen's figures, for the summary.
struct ScreenFigures {
    std::string name;
    Figures game;
    Figures bare;
};

/// The X server, the development server, and the bare program, shared by every screen of the run.
struct Stage {
    VirtualDisplay display;
    devserver_test::DevServerProcess server;
    std::unique_ptr<BareWindow> bare;
    std::vector<double> bareCpu;
    /// Every launch plays in the same data folder, as restarts of the app do: the first starts without
    /// the rasters kept on disk, the later ones with them.
    TempFolder dataFolder;
    double gamePeak = 0.0;
    std::vector<double> gameExecToFirstFrame;
    std::vector<double> gameExecToSecondFrame;
    std::vector<ScreenFigures> screens;

    Stage() {
        setenv("DISPLAY", display.name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        bare = std::make_unique<BareWindow>("software", true);
    }

    /// The game logged in as a fresh account, on its home menu with the server's first answers in.
    std::unique_ptr<DrivenGame> launch() {
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        const std::string name = "bench" + std::to_string(accounts_++);
        const std::int64_t id = server.seedAccount({{"user_name", name}});
        const std::string token = server.login(name);
        const std::vector<std::string> arguments{"--window",
                                                 "--data-dir",
                                                 dataFolder.path().string(),
                                                 "--seed",
                                                 "3",
                                                 "--scene",
                                                 "0",
                                                 "--set",
                                                 "server.game_api=" + base + "/game/api/",
                                                 "--set",
                                                 "server.web_api=" + base + "/web/api/",
                                                 "--set",
                                                 "server.web_root=" + base + "/"};
        // The stored login is written by a run of its own that draws no frame (so makes no raster): the
        // start measured then reads it, as a restart does, and carries no work of the benchmark's.
        {
            DrivenGame setUp(arguments);
            setUp.ok({{"cmd", "prefs"},
                      {"set",
                       {{"tnc", "1"},
                        {"login", "1"},
                        {"customer_id", std::to_string(id)},
                        {"access_token", token},
                        {"coin_balance", "0.000"},
                        {"attempts_left", "0"}}}});
            setUp.finish();
        }
        const double spawnedAt = monotonicSeconds();
        auto game = std::make_unique<DrivenGame>(arguments);
        // The home scene is built before the first frame, which is shown; the second is timed too, as it
        // keeps the interface's still shapes, and a driven run takes in it the large pictures made off the
        // main thread, waiting for them: at the first start it is when the whole art is on screen.
        game->ok({{"cmd", "step"}, {"frames", 1}});
        gameExecToFirstFrame.push_back(monotonicSeconds() - spawnedAt);
        game->ok({{"cmd", "step"}, {"frames", 1}});
        gameExecToSecondFrame.push_back(monotonicSeconds() - spawnedAt);
        settle(*game, 3.0);
        return game;
    }
    static void settle(DrivenGame& game, double seconds) {
        game.ok({{"cmd", "step"}, {"seconds", seconds}, {"wall_ms", 3}});
    }
    static bool until(DrivenGame& game, const Json& condition, double seconds) {
        return game.ok({{"cmd", "until"}, {"cond", condition}, {"max_seconds", seconds}})["met"].get<bool>();
    }

    /// The bare program's frames, then the game's, over the same span; the figures on `state`.
    /// `keepUp`, when given, runs before each half second measured: what holds the screen as it is.
    void measure(benchmark::State& state, const char* screenName, DrivenGame& game,
                 const std::function<void(DrivenGame&)>& keepUp) {
        const Figures bareFigures = figuresOf(bare->measure(kMeasuredSeconds));
        bareCpu.push_back(bareFigures.cpuPercent);
        Json measured = {{"frames", 0.0}, {"presented", 0.0}, {"wall_seconds", 0.0}, {"cpu_seconds", 0.0}};
        const int slices = keepUp ? static_cast<int>(kMeasuredSeconds * 2) : 1;
        for (int slice = 0; slice < slices; ++slice) {
            if (keepUp) keepUp(game);
            const Json part =
                game.ok({{"cmd", "step"}, {"seconds", kMeasuredSeconds / slices}, {"paced", true}});
            measured["presented"] =
                measured["presented"].get<double>() + part.value("presented", part.value("frames", 0.0));
            for (const char* figure : {"frames", "wall_seconds", "cpu_seconds"})
                measured[figure] = measured[figure].get<double>() + part.value(figure, 0.0);
        }
        const Figures ours = figuresOf(measured);
        state.counters["cpu_pct"] = ours.cpuPercent;
        state.counters["fps"] = ours.fps;
        state.counters["shown_fps"] = ours.shownFps;
        state.counters["bare_cpu_pct"] = bareFigures.cpuPercent;
        state.counters["bare_fps"] = bareFigures.fps;
        state.counters["x_bare"] = bareFigures.cpuPercent > 0 ? ours.cpuPercent / bareFigures.cpuPercent : 0;
        screens.push_back({screenName, ours, bareFigures});
    }

  private:
    int accounts_ = 0;
};

std::unique_ptr<Stage> ranStage;

Stage& theStage() {
    if (!ranStage) ranStage = std::make_unique<Stage>();
    return *ranStage;
}

/// Runs `reach` to bring the game to a screen, then measures it.
template <typename Reach>
void screen(benchmark::State& state, const char* name, Reach reach,
            const std::function<void(DrivenGame&)>& keepUp = nullptr) {
    Stage& stage = theStage();
    for (auto _ : state) {
        auto game = stage.launch();
        if (!reach(stage, *game)) {
            state.SkipWithError("the screen was not reached");
            break;
        }
        stage.measure(state, name, *game, keepUp);
        state.SetIterationTime(kMeasuredSeconds);
        game->ok({{"cmd", "step"}, {"frames", 1}});
        const double peak = peakMegabytes(game->pid());
        state.counters["peak_mb"] = peak;
        stage.gamePeak = std::max(stage.gamePeak, peak);
    }
}

void HomeMenu(benchmark::State& state) {
    screen(state, "home menu", [](Stage&, DrivenGame&) { return true; });
}

void Shop(benchmark::State& state) {
    screen(state, "shop", [](Stage&, DrivenGame& game) {
        game.ok({{"cmd", "tap"}, {"name", "StoreBtn"}});
        const bool shown =
            Stage::until(game, {{"all", {{{"visible", "PlayerSelectionUI"}}, {{"net_idle", true}}}}}, 5.0);
        Stage::settle(game, 1.0);
        return shown;
    });
}

void Leaderboard(benchmark::State& state) {
    screen(state, "leaderboard", [](Stage&, DrivenGame& game) {
        game.ok({{"cmd", "tap"}, {"name", "LeaderboardBtn"}});
        const bool shown = Stage::until(game, {{"visible", "LeaderboardUI"}}, 5.0);
        Stage::settle(game, 1.0);
        return shown;
    });
}

bool startPractice(DrivenGame& game) {
    game.ok({{"cmd", "tap"}, {"name", "PracticePlayBtn"}});
    return Stage::until(game, {{"scene", 1}}, 25.0) && Stage::until(game, {{"game_state", "PLAY"}}, 10.0);
}

void Play(benchmark::State& state) {
    // The ball is thrown up again every half second, as a player keeps it up: thrown once, it lands within
    // the span measured, and the game over would be measured in place of play.
    const auto throwUp = [](DrivenGame& game) {
        game.ok({{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 3.0}}, {"velocity", {0.0, 4.0}}});
    };
    screen(
        state, "play",
        [&](Stage&, DrivenGame& game) {
            if (!startPractice(game)) return false;
            throwUp(game);
            return true;
        },
        throwUp);
}

void GameOverWithAds(benchmark::State& state) {
    screen(state, "game over with the ad panel", [](Stage&, DrivenGame& game) {
        if (!startPractice(game) || !Stage::until(game, {{"visible", "adObj"}}, 40.0)) return false;
        Stage::settle(game, 1.0);
        return true;
    });
}

/// What each way of presenting costs the bare program alone: what `window.renderer` chooses between.
void BarePresentation(benchmark::State& state) {
    theStage();
    for (auto _ : state) {
        for (const char* path : {"software", "software-through-gl", "accelerated"}) {
            BareWindow bare(path);
            const Figures figures = figuresOf(bare.measure(kMeasuredSeconds));
            state.counters[std::string(path) + "_cpu_pct"] = figures.cpuPercent;
            state.counters[std::string(path) + "_fps"] = figures.fps;
            state.counters[std::string(path) + "_peak_mb"] = bare.peak();
            state.counters[std::string(path) + "_start_ms"] = 1000.0 * bare.execToFirstFrame;
        }
        state.SetIterationTime(3 * kMeasuredSeconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--bare-window") == 0)
        return runBareWindow(argv[2], argc > 3 && std::strcmp(argv[3], "--hold-game-layers") == 0);
    selfPath = argv[0];
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (const auto reason = VirtualDisplay::unavailable()) {
        std::printf("window benchmark skipped: %s\n", reason->c_str());
        return 0;
    }
    for (const auto& [name, run] : {std::pair{"WindowHomeMenu", &HomeMenu},
                                    {"WindowShop", &Shop},
                                    {"WindowLeaderboard", &Leaderboard},
                                    {"WindowPlay", &Play},
                                    {"WindowGameOverWithAds", &GameOverWithAds},
                                    {"WindowBarePresentation", &BarePresentation}})
        benchmark::RegisterBenchmark(name, run)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    if (const Stage* stage = ranStage.get(); stage && !stage->gameExecToFirstFrame.empty()) {
        std::vector<double> bare = stage->bareCpu;
        std::sort(bare.begin(), bare.end());
        // One launch's start-up varies by half on a busy machine, so the bare program is started a few
        // times more and the ratios are taken against the median.
        std::vector<double> bareStarts{stage->bare->execToFirstFrame};
        for (int launch = 1; launch < kBareLaunches; ++launch)
            bareStarts.push_back(BareWindow().execToFirstFrame);
        std::sort(bareStarts.begin(), bareStarts.end());
        const double bareStart = bareStarts[bareStarts.size() / 2];
        std::printf(
            "bare program: %.1f%% of a core (median of %zu), exec to first frame %.0f ms (median of %zu "
            "launches, %.0f-%.0f), peak %.0f MB holding the game's layers\n",
            bare[bare.size() / 2], bare.size(), 1000.0 * bareStart, bareStarts.size(),
            1000.0 * bareStarts.front(), 1000.0 * bareStarts.back(), stage->bare->peak());
        const auto restartMedian = [](const std::vector<double>& starts) {
            std::vector<double> restarts(starts.begin() + 1, starts.end());
            std::sort(restarts.begin(), restarts.end());
            return restarts.empty() ? 0.0 : restarts[restarts.size() / 2];
        };
        for (const auto& [which, starts] : {std::pair{"first", &stage->gameExecToFirstFrame},
                                            std::pair{"second", &stage->gameExecToSecondFrame}}) {
            const double restart = restartMedian(*starts);
            std::printf(
                "game: exec to %s frame %.0f ms at the first start (%.2fx bare), %.0f ms on a restart (%.2fx "
                "bare, median of %zu)\n",
                which, 1000.0 * starts->front(), starts->front() / bareStart, 1000.0 * restart,
                restart / bareStart, starts->size() - 1);
        }
        std::printf("game: peak %.0f MB (%.2fx bare)\n", stage->gamePeak,
                    stage->gamePeak / stage->bare->peak());
        for (const ScreenFigures& screen : stage->screens) {
            std::printf(
                "%s: %.1f%% of a core, %.2fx bare (%.1f%%); %.1f frames run a second, %.1f shown (bare %.1f "
                "shown)\n",
                screen.name.c_str(), screen.game.cpuPercent,
                screen.bare.cpuPercent > 0 ? screen.game.cpuPercent / screen.bare.cpuPercent : 0.0,
                screen.bare.cpuPercent, screen.game.fps, screen.game.shownFps, screen.bare.shownFps);
        }
        BareWindow plain;
        plain.measure(0.5);
        std::printf("bare program without the game's layers: peak %.0f MB (game %.2fx)\n", plain.peak(),
                    stage->gamePeak / plain.peak());
    }
    ranStage.reset();
    benchmark::Shutdown();
    return 0;
}
