// What a large answer costs a frame: one poll() of the HTTP client while a loopback peer sends 15 MB to a
// JSON request (announced, or streamed without a length), announces 120 MB, or sends the largest picture
// the game accepts; and the parse of the largest JSON answer accepted. Each iteration of a poll benchmark
// is one frame; the frame one in a thousand exceeds and the worst are reported beside the mean. The
// picture, which is taken whole, is set against bare curl receiving the same bytes frame by frame.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/CurlHandles.h"
#include "engine/HttpClient.h"
#include "engine/Json.h"
#include "server/ServerRequest.h"
#include "support/LoopbackPeer.h"

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr std::size_t kPiece = 64 * 1024;

std::unique_ptr<test::LoopbackPeer> largeAnswerPeer() {
    auto peer = std::make_unique<test::LoopbackPeer>();
    peer->answer("/json-15mb", 200, std::string(15 * kMegabyte, 'j'));
    peer->answer("/picture", 200, std::string(ServerRequest::kPictureAnswerLimit, 'p'), "image/png");
    peer->on("/json-120mb-announced", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(120 * kMegabyte, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          const std::string piece(kPiece, 'x');
                                          return sink.write(piece.data(), piece.size());
                                      });
    });
    peer->on("/json-15mb-streamed", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json",
                                              [](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset >= 15 * kMegabyte) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  const std::string piece(kPiece, 'x');
                                                  return sink.write(piece.data(), piece.size());
                                              });
    });
    return peer;
}

/// Times each frame of `frame` into the benchmark's manual time and reports the frame that one in a
/// thousand exceeds, and the worst (which on a shared machine is mostly the scheduler's doing).
template <typename Frame>
void timeFrames(benchmark::State& state, Frame frame) {
    std::vector<float> frames;
    frames.reserve(1 << 20);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        frames.push_back(static_cast<float>(seconds));
    }
    if (frames.empty()) return;
    const auto rare = frames.begin() + static_cast<std::ptrdiff_t>(frames.size() * 999 / 1000);
    std::nth_element(frames.begin(), rare, frames.end());
    state.counters["p999_ms"] = *rare * 1e3;
    state.counters["worst_ms"] = *std::max_element(rare, frames.end()) * 1e3;
}

void LargeAnswerFrame(benchmark::State& state, const char* path, std::size_t limit) {
    const auto peer = largeAnswerPeer();
    engine::HttpClient client;
    const engine::HttpRequestSpec spec{peer->url(path), {}, limit};
    std::unique_ptr<engine::HttpRequest> request;
    long answers = 0;
    timeFrames(state, [&] {
        if (!request || request->done()) {
            answers += request && request->done() ? 1 : 0;
            request = client.get(spec);
        }
        client.poll();
        benchmark::ClobberMemory();
    });
    state.counters["answers"] = static_cast<double>(answers);
}
BENCHMARK_CAPTURE(LargeAnswerFrame, json_15mb, "/json-15mb", ServerRequest::kJsonAnswerLimit)
    ->UseManualTime();
BENCHMARK_CAPTURE(LargeAnswerFrame, json_15mb_streamed, "/json-15mb-streamed",
                  ServerRequest::kJsonAnswerLimit)
    ->UseManualTime();
BENCHMARK_CAPTURE(LargeAnswerFrame, json_120mb_announced, "/json-120mb-announced",
                  ServerRequest::kJsonAnswerLimit)
    ->UseManualTime();
BENCHMARK_CAPTURE(LargeAnswerFrame, picture, "/picture", ServerRequest::kPictureAnswerLimit)->UseManualTime();

/// The frame the largest JSON answer still accepted costs when its task reads it: one parse of a
/// leaderboard-like body filling the whole bound.
void ParseLargestJsonAnswer(benchmark::State& state) {
    std::string body = R"({"type":"success","data":{"rows":[)";
    const std::string row = R"({"user_name":"player","hours":0,"minutes":1,"seconds":2,"milliseconds":345},)";
    while (body.size() + row.size() + 4 < ServerRequest::kJsonAnswerLimit) body += row;
    body.back() = ']';
    body += "}}";
    for (auto _ : state) {
        const engine::JsonDocument document = engine::JsonDocument::parse(body);
        if (!document.ok()) return state.SkipWithError("the body did not parse");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(ParseLargestJsonAnswer)->Unit(benchmark::kMillisecond);

void BareCurlPictureFrame(benchmark::State& state) {
    const auto peer = largeAnswerPeer();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::CurlMulti multi(curl_multi_init());
    const std::string url = peer->url("/picture");
    std::string body;
    auto keep = +[](char* data, std::size_t size, std::size_t count, void* into) {
        static_cast<std::string*>(into)->append(data, size * count);
        return size * count;
    };
    engine::CurlEasy easy;
    int running = 0;
    long answers = 0;
    timeFrames(state, [&] {
        if (easy && running == 0) {
            ++answers;
            int queued = 0;
            while (curl_multi_info_read(multi.get(), &queued)) {
            }
            curl_multi_remove_handle(multi.get(), easy.get());
            easy.reset();
        }
        if (!easy) {
            body.clear();
            easy.reset(curl_easy_init());
            curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, keep);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
            curl_multi_add_handle(multi.get(), easy.get());
        }
        curl_multi_perform(multi.get(), &running);
        benchmark::ClobberMemory();
    });
    state.counters["answers"] = static_cast<double>(answers);
    if (easy) curl_multi_remove_handle(multi.get(), easy.get());
    easy.reset();
    multi.reset();
    curl_global_cleanup();
}
BENCHMARK(BareCurlPictureFrame)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        const double ours = times.microseconds("LargeAnswerFrame/picture");
        const double bare = times.microseconds("BareCurlPictureFrame");
        if (ours > 0 && bare > 0)
            std::printf("a frame while the largest picture streams: %.2fx bare curl\n", ours / bare);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
