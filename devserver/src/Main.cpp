#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "AdminRoutes.h"
#include "CommandLine.h"
#include "Database.h"
#include "GameRoutes.h"
#include "Gateway.h"
#include "HttpServer.h"
#include "OpenFiles.h"
#include "PlayFiles.h"
#include "ServerLog.h"
#include "Services.h"
#include "Settings.h"
#include "WebRoutes.h"

using namespace devserver;

namespace {

// A game's record comes with its result: about 35 KB for ten minutes of play.
constexpr std::size_t kMaxRequestBytes = 1024 * 1024;
// Connections held at once, and from any one address; past these the idlest make room.
constexpr std::size_t kMostConnections = 10'000;
constexpr std::size_t kMostConnectionsPerAddress = 64;
// Connections the kernel holds for us until they are accepted.
constexpr int kListenBacklog = 1024;

// Routes answer everything they serve themselves; this covers unknown paths and empty error answers.
httplib::Server::HandlerResponse emptyError(const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const char* message = response.status == 404 ? "Not found." : "Request refused.";
    response.set_content(Json{{"type", "error"}, {"message", message}}.dump(), "application/json");
    return httplib::Server::HandlerResponse::Handled;
}

// What escapes a route is logged here; the answer never carries the exception's text.
void hiddenException(const httplib::Request& request, httplib::Response& response,
                     const std::exception_ptr& thrown) {
    std::string what = "unknown exception";
    try {
        if (thrown) std::rethrow_exception(thrown);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    logLine("error in " + request.path + ": " + what);
    response.status = 500;
    response.set_content(Json{{"type", "error"}, {"message", "Server error"}}.dump(), "application/json");
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::optional<Settings> settings;
    try {
        line = CommandLine::parse(argc, argv, CommandLine::defaultConfigFile());
        settings = Settings::load(line.config);
    } catch (const std::exception& error) {
        std::cerr << "keepup-devserver: " << error.what() << '\n' << CommandLine::kUsage << '\n';
        return 2;
    }

    // SIGINT and SIGTERM are taken by one thread with sigwait; every other thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Database database(line.database);
        const ResultChecks checks{ReplayVerifier(line.replayVerifier.empty() ? ReplayVerifier::besideServer()
                                                                             : line.replayVerifier),
                                  line.drivenClients};
        Services services(*settings, database, checks);
        Gateway gateway(services);
        HttpServer server({OpenFiles::roomForConnections(kMostConnections), kMostConnectionsPerAddress});
        server.set_payload_max_length(kMaxRequestBytes);
        server.set_error_handler(httplib::Server::HandlerWithResponse(emptyError));
        server.set_exception_handler(hiddenException);
        int listening = -1;
        server.set_socket_options([&listening](int socket) {
            httplib::default_socket_options(socket);
            listening = socket;
        });
        GameRoutes::install(server, gateway, services);
        WebRoutes::install(server, gateway, services);
        AdminRoutes::install(server, services);
        if (!line.play.empty()) PlayFiles::install(server, line.play);

        int port = line.port;
        if (port == 0) {
            port = server.bind_to_any_port(line.host);
        } else if (!server.bind_to_port(line.host, port)) {
            port = -1;
        }
        if (port <= 0) {
            std::cerr << "keepup-devserver: cannot listen on " << line.host << ':' << line.port << '\n';
            return 1;
        }
        // The library listens with a backlog of 5, which drops connections at the door under load;
        // listening again on the bound socket only raises it.
        if (listening >= 0) ::listen(listening, kListenBacklog);
        std::cout << "listening on " << line.host << ':' << port << std::endl;

        std::thread stopper([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        bool served = server.listen_after_bind();
        // The stopper waits for SIGTERM with the signal blocked: this wakes it rather than ending anything.
        // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
        if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return served ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "keepup-devserver: " << error.what() << '\n';
        return 1;
    }
}
