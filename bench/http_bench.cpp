// What polling the HTTP client costs a frame: one poll() with 20 requests held open by a loopback peer,
// against an empty frame (poll() with nothing in flight) and against bare curl_multi_perform over the same
// 20 transfers.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "engine/CurlHandles.h"
#include "engine/HttpClient.h"
#include "support/LoopbackPeer.h"

namespace {

constexpr int kInFlight = 20;
constexpr char kHeldPath[] = "/held";

/// Waits (bounded) until the peer holds every request, so that the frames measured only wait for answers.
bool allArrived(const test::LoopbackPeer& peer, const std::function<void()>& poll) {
    for (int i = 0; i < 10000 && peer.waiting() < kInFlight; ++i) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return peer.waiting() == kInFlight;
}

void EmptyFrame(benchmark::State& state) {
    engine::HttpClient client;
    for (auto _ : state) {
        client.poll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EmptyFrame);

void PollWith20InFlight(benchmark::State& state) {
    test::LoopbackPeer peer;
    peer.hold(kHeldPath);
    engine::HttpClient client;
    std::vector<std::unique_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < kInFlight; ++i) requests.push_back(client.get(peer.url(kHeldPath)));
    if (!allArrived(peer, [&] { client.poll(); }))
        return state.SkipWithError("requests never reached the peer");

    for (auto _ : state) {
        client.poll();
        benchmark::ClobberMemory();
    }
    if (client.inFlight() != kInFlight) state.SkipWithError("a request ended while measured");
}
BENCHMARK(PollWith20InFlight);

void BareCurlWith20InFlight(benchmark::State& state) {
    test::LoopbackPeer peer;
    peer.hold(kHeldPath);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::CurlMulti multi(curl_multi_init());
    std::vector<engine::CurlEasy> transfers;
    const std::string url = peer.url(kHeldPath);
    for (int i = 0; i < kInFlight; ++i) {
        transfers.emplace_back(curl_easy_init());
        curl_easy_setopt(transfers.back().get(), CURLOPT_URL, url.c_str());
        // The limits the client sets too: each one is a timer curl checks on every call.
        curl_easy_setopt(transfers.back().get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(transfers.back().get(), CURLOPT_CONNECTTIMEOUT_MS, 5000L);
        curl_easy_setopt(transfers.back().get(), CURLOPT_TIMEOUT_MS, 60000L);
        curl_multi_add_handle(multi.get(), transfers.back().get());
    }
    int running = 0;
    if (!allArrived(peer, [&] { curl_multi_perform(multi.get(), &running); }))
        return state.SkipWithError("requests never reached the peer");

    for (auto _ : state) {
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (curl_multi_info_read(multi.get(), &queued)) {
        }
        benchmark::ClobberMemory();
    }
    for (auto& transfer : transfers) curl_multi_remove_handle(multi.get(), transfer.get());
    if (running != kInFlight) state.SkipWithError("a transfer ended while measured");
    transfers.clear();
    multi.reset();
    curl_global_cleanup();
}
BENCHMARK(BareCurlWith20InFlight);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        const double empty = times.microseconds("EmptyFrame");
        const double ours = times.microseconds("PollWith20InFlight");
        const double bare = times.microseconds("BareCurlWith20InFlight");
        if (empty <= 0 || ours <= 0 || bare <= 0) return;
        std::printf(
            "poll() with %d in flight: %.2f us, %.0fx an empty frame, %.2fx bare curl, %.3f%% of a 60 Hz "
            "frame\n",
            kInFlight, ours, ours / empty, ours / bare, 100.0 * ours / (1e6 / 60.0));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
