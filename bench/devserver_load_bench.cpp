// Requests per second and the 99th percentile latency of keepup-devserver under 50 concurrent clients,
// on kept-alive and on fresh connections, against a bare cpp-httplib server answering a fixed body to
// the same requests in the same run. The bare server gets the same socket options (no delay, a long
// listen queue) and enough threads for every client, so the ratio is what our own routing, checks,
// request log and log line cost. Clients send without delay, as libcurl does. One load is over in about a
// tenth of a second, too short for a steady figure alone: the two servers take it in turn, round after
// round, until the ratio's standard error is known to be small, and the summary gives it with that error.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "devserver/DevServerProcess.h"

namespace {

constexpr int kClients = 50;
constexpr int kRequestsPerClient = 100;
constexpr const char* kPath = "/game/api/get_version";
constexpr const char* kForm = "platform=android";

struct Figures {
    double requestsPerSecond = 0;
    double p99Milliseconds = 0;
};

class BareServer {
  public:
    BareServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(kClients + 8); };
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(100);
        server_.Post(kPath, [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                R"({"type":"success","data":{"android_version":"1.0.0","ios_version":"1.0.0"}})",
                "application/json");
        });
        int listening = -1;
        server_.set_socket_options([&listening](int socket) {
            httplib::default_socket_options(socket);
            listening = socket;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ::listen(listening, 1024);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the loop runs is lost and leaves it listening for ever.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BareServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Every client sends its requests one after another; answers that are not 200 fail the benchmark.
Figures load(int port, bool keepAlive, bool& allAnswered) {
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<int> failures(kClients, 0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            std::unique_ptr<httplib::Client> kept;
            for (int i = 0; i < kRequestsPerClient; ++i) {
                std::unique_ptr<httplib::Client> fresh;
                httplib::Client* client = nullptr;
                if (keepAlive) {
                    if (!kept) {
                        kept = std::make_unique<httplib::Client>("127.0.0.1", port);
                        kept->set_keep_alive(true);
                    }
                    client = kept.get();
                } else {
                    fresh = std::make_unique<httplib::Client>("127.0.0.1", port);
                    client = fresh.get();
                }
                // As libcurl does: otherwise the client's own header and body writes wait on each other.
                client->set_tcp_nodelay(true);
                const auto sent = std::chrono::steady_clock::now();
                auto result = client->Post(kPath, kForm, "application/x-www-form-urlencoded");
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                        .count());
                if (!result || result->status != 200) ++failures[c];
            }
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<double> all;
    for (const auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    allAnswered = std::all_of(failures.begin(), failures.end(), [](int f) { return f == 0; });
    return {static_cast<double>(all.size()) / seconds, all[all.size() * 99 / 100]};
}

/// The two servers' figures of one mode, from interleaved rounds.
struct Comparison {
    std::vector<double> rateRatios;  ///< ours over bare, one a round
    std::vector<double> p99Ratios;
    Figures ours;  ///< medians over the rounds
    Figures bare;
};
std::map<std::string, Comparison> comparisons;

constexpr int kMinRounds = 5;
constexpr int kMaxRounds = 20;
/// The rounds stop once the standard error of the mean ratio is this share of the mean.
constexpr double kWantedRelativeError = 0.02;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// Mean and standard error of the mean.
std::pair<double, double> meanAndError(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size());
    double sum = 0.0;
    for (double v : values) sum += v;
    const double mean = sum / n;
    double squares = 0.0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return {mean, n > 1 ? std::sqrt(squares / (n - 1) / n) : 0.0};
}

/// Rounds of the same load on each server in turn, the order swapped every round so that neither always
/// runs on a warmer machine, until the ratio's spread is known.
void compare(benchmark::State& state, const char* mode, int ourPort, int barePort, bool keepAlive) {
    Comparison& result = comparisons[mode];
    for (auto _ : state) {
        std::vector<double> ourRates, bareRates, ourP99, bareP99;
        for (int round = 0; round < kMaxRounds; ++round) {
            bool allAnswered = true;
            Figures ours, bare;
            for (int side = 0; side < 2; ++side) {
                bool answered = false;
                if ((side == 0) == (round % 2 == 0))
                    ours = load(ourPort, keepAlive, answered);
                else
                    bare = load(barePort, keepAlive, answered);
                allAnswered = allAnswered && answered;
            }
            if (!allAnswered) {
                state.SkipWithError("some requests were not answered with 200");
                return;
            }
            ourRates.push_back(ours.requestsPerSecond);
            bareRates.push_back(bare.requestsPerSecond);
            ourP99.push_back(ours.p99Milliseconds);
            bareP99.push_back(bare.p99Milliseconds);
            result.rateRatios.push_back(ours.requestsPerSecond / bare.requestsPerSecond);
            result.p99Ratios.push_back(ours.p99Milliseconds / bare.p99Milliseconds);
            const auto [mean, error] = meanAndError(result.rateRatios);
            if (round + 1 >= kMinRounds && error <= kWantedRelativeError * mean) break;
        }
        result.ours = {median(ourRates), median(ourP99)};
        result.bare = {median(bareRates), median(bareP99)};
    }
    const auto [mean, error] = meanAndError(result.rateRatios);
    state.counters["rounds"] = static_cast<double>(result.rateRatios.size());
    state.counters["requests_per_s"] = result.ours.requestsPerSecond;
    state.counters["bare_requests_per_s"] = result.bare.requestsPerSecond;
    state.counters["x_bare"] = mean;
    state.counters["x_bare_error"] = error;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    devserver_test::DevServerProcess devserver;
    BareServer bare;
    for (bool keepAlive : {true, false}) {
        const char* mode = keepAlive ? "KeptAlive" : "Fresh";
        benchmark::RegisterBenchmark((std::string("DevServerAgainstBareHttplib") + mode).c_str(), compare,
                                     mode, devserver.port(), bare.port(), keepAlive)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter([](const RatioReporter&) {
        for (const auto& [mode, result] : comparisons) {
            if (result.rateRatios.empty()) continue;
            const auto [rate, rateError] = meanAndError(result.rateRatios);
            const auto [p99, p99Error] = meanAndError(result.p99Ratios);
            std::printf(
                "%s, %d clients, %zu interleaved rounds: %.0f requests/s, %.2fx bare httplib's %.0f "
                "(+/-%.2f, %.0f%% of the ratio), p99 %.2f ms, %.2fx bare's %.2f ms (+/-%.2f)\n",
                mode.c_str(), kClients, result.rateRatios.size(), result.ours.requestsPerSecond, rate,
                result.bare.requestsPerSecond, rateError, 100.0 * rateError / rate,
                result.ours.p99Milliseconds, p99, result.bare.p99Milliseconds, p99Error);
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
