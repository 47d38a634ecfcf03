// Ten minutes of played game as a stress: 36,000 frames of the game scene in play run back to back, not
// paced, so that whatever the store or the network costs a frame lands on frame time. Each is a whole
// frame of the app — logic, physics, the HTTP client polled, the frame drawn at 1280 × 720 in the software
// renderer — with requests always in flight against a loopback peer that answers each after a while, and,
// every thirty seconds of game time, the preference writes a game over makes (best time, and the result a
// competitive game keeps for the server) through the encrypted store. Prints the median, 99th percentile
// and longest frame, and how many frames took more than twice the median, so that a hitch cannot hide in
// an average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "GameInPlay.h"
#include "engine/HttpClient.h"
#include "state/SuperSecured.h"
#include "support/LoopbackPeer.h"

namespace {

constexpr int kFrames = 36000;
constexpr int kRequestsInFlight = 4;
constexpr auto kAnswerDelay = std::chrono::milliseconds(40);
constexpr int kFramesBetweenGameOvers = 30 * 60;
constexpr char kPath[] = "/slow";

double percentile(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

/// What a competitive game over writes: its best time, then the result kept for the server, then a save.
void writeGameOver(int frame) {
    const float played = static_cast<float>(frame) / 60.0f;
    SuperSecured::Set("CompetitiveBestTime", played);
    SuperSecured::Set("Hours", 0);
    SuperSecured::Set("Minutes", 0);
    SuperSecured::Set("Seconds", frame / 60 % 60);
    SuperSecured::Set("MilliSeconds", frame % 60 * 1000 / 60);
    SuperSecured::Set("startTime", "2026-01-01 10:00:00");
    SuperSecured::Set("endTime", "2026-01-01 10:00:30");
    SuperSecured::Save();
}

int runLongPlay() {
    test::LoopbackPeer peer;
    peer.on(kPath, [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(kAnswerDelay);
        response.set_content(R"({"status":"ok","coins":120})", "application/json");
    });
    GameInPlay game;
    game.play(1200);
    // The app draws from the scene's first frame on, so its pictures are rasterised before the clock runs.
    for (int frame = 0; frame < 120; ++frame) {
        game.play(1);
        drawFrame(game.engine());
    }
    engine::HttpClient& http = game.engine().http();
    const std::string url = peer.url(kPath);
    std::vector<std::unique_ptr<engine::HttpRequest>> requests(kRequestsInFlight);
    int answered = 0;
    int failed = 0;

    std::vector<double> milliseconds;
    milliseconds.reserve(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (game.needsUpkeep()) game.upkeep();
        const auto start = std::chrono::steady_clock::now();
        for (auto& request : requests) {
            if (request && !request->done()) continue;
            if (request) ++(request->result().isNetworkError() ? failed : answered);
            request = http.postForm(url, {{"customer_id", "42"}, {"frame", std::to_string(frame)}});
        }
        if (frame % kFramesBetweenGameOvers == kFramesBetweenGameOvers - 1) writeGameOver(frame);
        game.frame();
        drawFrame(game.engine());
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double median = percentile(sorted, 0.5);
    const auto slow = std::count_if(milliseconds.begin(), milliseconds.end(),
                                    [median](double time) { return time > 2.0 * median; });
    std::printf(
        "ten minutes of play, unpaced (%d frames, %d requests in flight, %d answered, %d failed, a game "
        "over's preference writes every %d frames):\n",
        kFrames, kRequestsInFlight, answered, failed, kFramesBetweenGameOvers);
    std::printf("  frame time median %.3f ms, p99 %.3f ms, max %.3f ms; %ld frames over twice the median\n",
                median, percentile(sorted, 0.99), sorted.back(), static_cast<long>(slow));
    return failed == 0 && answered > 0 ? 0 : 1;
}

void LongPlayStress(benchmark::State& state) {
    for (auto _ : state) {
        if (runLongPlay() != 0) state.SkipWithError("requests failed or none was answered");
    }
}
BENCHMARK(LongPlayStress)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
