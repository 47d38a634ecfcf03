// Requests per second and the 99th percentile latency of keepup-devserver under 50 concurrent clients,
// on kept-alive and on fresh connections, against a bare cpp-httplib server answering a fixed body to
// the same requests in the same run. The bare server gets the same socket options (no delay, a long
// listen queue) and enough threads for every client, so the ratio is what our own routing, checks,
// request log and log line cost. Clients send without delay, as libcurl does.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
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
std::map<std::string, Figures> figures;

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

void run(benchmark::State& state, const char* name, int port, bool keepAlive) {
    for (auto _ : state) {
        bool allAnswered = false;
        figures[name] = load(port, keepAlive, allAnswered);
        if (!allAnswered) state.SkipWithError("some requests were not answered with 200");
    }
    state.counters["requests_per_s"] = figures[name].requestsPerSecond;
    state.counters["p99_ms"] = figures[name].p99Milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    devserver_test::DevServerProcess devserver;
    BareServer bare;
    for (bool keepAlive : {true, false}) {
        const char* ours = keepAlive ? "DevServerKeptAlive" : "DevServerFresh";
        const char* plain = keepAlive ? "BareHttplibKeptAlive" : "BareHttplibFresh";
        benchmark::RegisterBenchmark(ours, run, ours, devserver.port(), keepAlive)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(plain, run, plain, bare.port(), keepAlive)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter([](const RatioReporter&) {
        for (const char* mode : {"KeptAlive", "Fresh"}) {
            const Figures ours = figures[std::string("DevServer") + mode];
            const Figures plain = figures[std::string("BareHttplib") + mode];
            if (ours.requestsPerSecond <= 0 || plain.requestsPerSecond <= 0) continue;
            std::printf(
                "%s, %d clients: %.0f requests/s (%.2fx bare httplib's %.0f), p99 %.2f ms (%.2fx bare's %.2f "
                "ms)\n",
                mode, kClients, ours.requestsPerSecond, ours.requestsPerSecond / plain.requestsPerSecond,
                plain.requestsPerSecond, ours.p99Milliseconds, ours.p99Milliseconds / plain.p99Milliseconds,
                plain.p99Milliseconds);
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
