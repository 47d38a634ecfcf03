// What polling the HTTP client costs a frame: one poll() with 20 requests held open by a loopback peer,
// against an empty frame (poll() with nothing in flight) and against bare curl_multi_perform over the same
// 20 transfers. And what one whole POST costs, from start to answer on a kept-alive loopback connection,
// against bare curl making the same POST with the same reused connection.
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
constexpr char kAnsweredPath[] = "/answered";
// The bare side's body, spelled out by hand: the same two fields PostRoundTrip passes to
// postForm(), so a change to one belongs in the other too.
constexpr char kForm[] = "customer_id=42&item_id=6";

/// Waits (bounded) until the peer holds every request, so that the frames measured only wait for answers.
bool allArrived(const test::LoopbackPeer& peer, const std::function<void()>& poll) {
    // The poll inside the loop is what moves the transfers on, since they advance only when driven
    // from this thread. With a millisecond's sleep a turn, 10000 turns give up after ten seconds
    // or a little more.
    for (int i = 0; i < 10000 && peer.waiting() < kInFlight; ++i) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return peer.waiting() == kInFlight;
}

// The baseline for the summary's "x an empty frame": this client never starts a request, so the
// loop times the bare cost of calling poll().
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
    // Keeps the request handles alive through the timed loop. Declared after the client and the
    // peer, they are destroyed before both.
    std::vector<std::unique_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < kInFlight; ++i) requests.push_back(client.get(peer.url(kHeldPath)));
    if (!allArrived(peer, [&] { client.poll(); }))
        return state.SkipWithError("requests never reached the peer");

    for (auto _ : state) {
        client.poll();
        benchmark::ClobberMemory();
    }
    // Checked after the loop because one request ending midway would leave the later polls driving
    // fewer than 20, and the average would mix two loads.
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
        // Also bounds the run: a held transfer ends after 60 s, counted from its start and so
        // including the wait for arrival, and the check on `running` then reports an error.
        curl_easy_setopt(transfers.back().get(), CURLOPT_TIMEOUT_MS, 60000L);
        curl_multi_add_handle(multi.get(), transfers.back().get());
    }
    int running = 0;
    if (!allArrived(peer, [&] { curl_multi_perform(multi.get(), &running); }))
        return state.SkipWithError("requests never reached the peer");

    for (auto _ : state) {
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        // Takes finished-transfer messages as a polling caller must. While all 20 are held there
        // are none, so this costs a single call that returns null.
        while (curl_multi_info_read(multi.get(), &queued)) {
        }
        benchmark::ClobberMemory();
    }
    // The teardown order matters to libcurl: handles leave the multi, then are freed, then the
    // multi goes, and global cleanup comes last. Left to their destructors, the handles would be
    // freed after curl_global_cleanup().
    for (auto& transfer : transfers) curl_multi_remove_handle(multi.get(), transfer.get());
    if (running != kInFlight) state.SkipWithError("a transfer ended while measured");
    transfers.clear();
    multi.reset();
    curl_global_cleanup();
}
BENCHMARK(BareCurlWith20InFlight);

/// A peer that answers at once: without TCP_NODELAY its answer waits for the client's delayed ACK.
std::unique_ptr<test::LoopbackPeer> promptPeer() {
    // The option is set before the move, as the peer owns the server from then on.
    auto server = std::make_unique<httplib::Server>();
    server->set_tcp_nodelay(true);
    auto peer = std::make_unique<test::LoopbackPeer>(std::move(server), "http");
    peer->answer(kAnsweredPath, 200, R"({"type":"success"})");
    return peer;
}

void PostRoundTrip(benchmark::State& state) {
    const auto peer = promptPeer();
    engine::HttpClient client;
    const std::string url = peer->url(kAnsweredPath);
    for (auto _ : state) {
        // The client outlives each request, so its connection can serve the next POST; only the
        // first has to connect. Polling without a sleep keeps a sleep's length out of the measured
        // time.
        auto request = client.postForm(url, {{"customer_id", "42"}, {"item_id", "6"}});
        while (!request->done()) client.poll();
        if (request->result().status != 200) return state.SkipWithError("the peer did not answer");
    }
}
// Wall time, because the round trip includes the peer's work, which this thread's CPU time leaves
// out.
BENCHMARK(PostRoundTrip)->UseRealTime();

void BareCurlPostRoundTrip(benchmark::State& state) {
    const auto peer = promptPeer();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::CurlMulti multi(curl_multi_init());
    const std::string url = peer->url(kAnsweredPath);
    std::string body;
    // The plus turns the captureless lambda into a plain function pointer, which the variadic
    // curl_easy_setopt() needs. Returning the full byte count tells curl the data was taken; a
    // different count would abort the transfer.
    auto keep = +[](char* data, std::size_t size, std::size_t count, void* into) {
        static_cast<std::string*>(into)->append(data, size * count);
        return size * count;
    };
    for (auto _ : state) {
        // A new easy handle for each POST, while the multi stays: the multi holds the connection
        // pool, so the connection is reused all the same.
        engine::CurlEasy easy(curl_easy_init());
        body.clear();
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        // Makes the request a POST. Curl keeps only the pointer, so the text has to outlive the
        // transfer, as this constant does.
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, kForm);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
        curl_multi_add_handle(multi.get(), easy.get());
        // Starts at 1 to enter the loop; curl then writes the number of unfinished transfers,
        // which reaches 0 on failure as well as success. The status check below tells the two
        // apart, since without a response the code stays 0.
        int running = 1;
        while (running) curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (curl_multi_info_read(multi.get(), &queued)) {
        }
        long status = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        // Must come before the end of the iteration, where `easy` is freed.
        curl_multi_remove_handle(multi.get(), easy.get());
        if (status != 200) return state.SkipWithError("the peer did not answer");
    }
    multi.reset();
    curl_global_cleanup();
}
BENCHMARK(BareCurlPostRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        const double empty = times.microseconds("EmptyFrame");
        const double ours = times.microseconds("PollWith20InFlight");
        const double bare = times.microseconds("BareCurlWith20InFlight");
        // Guards the divisions below; a figure that is not positive ends the summary here, before
        // the POST line.
        if (empty <= 0 || ours <= 0 || bare <= 0) return;
        // A 60 Hz frame is 1e6 / 60, about 16667 us, so a poll of 50 us would print as 0.300%.
        std::printf(
            "poll() with %d in flight: %.2f us, %.0fx an empty frame, %.2fx bare curl, %.3f%% of a 60 Hz "
            "frame\n",
            kInFlight, ours, ours / empty, ours / bare, 100.0 * ours / (1e6 / 60.0));
        const double post = times.microseconds("PostRoundTrip");
        const double barePost = times.microseconds("BareCurlPostRoundTrip");
        if (post > 0 && barePost > 0)
            std::printf("one POST on a kept-alive connection: %.1f us, %.2fx bare curl\n", post,
                        post / barePost);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
