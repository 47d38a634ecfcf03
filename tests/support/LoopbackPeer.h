#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

/// One request as the peer received it.
struct ReceivedRequest {
    std::string method;
    std::string path;    ///< without the query
    std::string target;  ///< the path with its query, as sent
    httplib::Headers headers;
    std::string body;

    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

/// The name/value pairs of a URL-encoded form, decoded, in the order sent.
inline std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t begin = 0;
    while (begin < body.size()) {
        std::size_t end = body.find('&', begin);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(begin, end - begin);
        const std::size_t equals = pair.find('=');
        fields.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), true),
                            equals == std::string::npos
                                ? std::string()
                                : httplib::detail::decode_url(pair.substr(equals + 1), true));
        begin = end + 1;
    }
    return fields;
}

/// An HTTP server on a loopback address (127.0.0.1 unless told) at a free port, run in its own threads for
/// the length of a test. It records every request and answers each path with the handler set for it (404 by
/// default). Answers to a held path wait until `releaseHeld()` or the end of the peer, so a test can keep
/// requests in flight.
class LoopbackPeer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackPeer() : LoopbackPeer(std::make_unique<httplib::Server>(), "http") {}
    /// Listens on another loopback address (127.0.0.2, ...), a host of its own for the client.
    explicit LoopbackPeer(std::string host)
        : LoopbackPeer(std::make_unique<httplib::Server>(), "http", std::move(host)) {}

    /// Serves through `server`, an httplib::SSLServer for "https".
    LoopbackPeer(std::unique_ptr<httplib::Server> server, std::string scheme, std::string host = "127.0.0.1")
        : server_(std::move(server)), scheme_(std::move(scheme)), host_(std::move(host)) {
        // Enough workers that many held requests do not starve the others.
        server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
        auto route = [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        };
        const std::string any = ".*";
        server_->Get(any, route).Post(any, route).Put(any, route).Delete(any, route);
        port_ = server_->bind_to_any_port(host_);
        if (port_ <= 0) throw std::runtime_error("loopback peer: no free port");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it (bounded).
        for (int i = 0; i < 5000 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackPeer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_->stop();
        thread_.join();
    }

    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }
    /// "<scheme>://<host>:<port>" followed by `path`.
    std::string url(const std::string& path) const {
        return scheme_ + "://" + host_ + ":" + std::to_string(port_) + path;
    }

    void on(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[path] = std::move(handler);
    }
    /// Answers `path` with a fixed status and body.
    void answer(const std::string& path, int status, std::string body,
                std::string contentType = "application/json") {
        on(path, [status, body = std::move(body), contentType = std::move(contentType)](
                     const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, contentType.c_str());
        });
    }

    /// Makes answers to `path` wait until `releaseHeld()`; the request is recorded on arrival.
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        heldPaths_.push_back(path);
    }
    /// Lets every held answer go, now and from now on.
    void releaseHeld() {
        {
            std::lock_guard lock(mutex_);
            heldPaths_.clear();
        }
        released_.notify_all();
    }
    /// Requests currently waiting in a hold.
    std::size_t waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

    std::vector<ReceivedRequest> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    bool isHeld(const std::string& path) const {
        for (const std::string& held : heldPaths_)
            if (held == path) return true;
        return false;
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        Handler handler;
        {
            std::unique_lock lock(mutex_);
            received_.push_back(
                {request.method, request.path, request.target, request.headers, request.body});
            if (isHeld(request.path)) {
                ++waiting_;
                released_.wait(lock, [&] { return stopping_ || !isHeld(request.path); });
                --waiting_;
            }
            auto found = handlers_.find(request.path);
            if (found != handlers_.end()) handler = found->second;
        }
        if (handler) {
            handler(request, response);
        } else {
            response.status = 404;
        }
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::string host_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Handler> handlers_;
    std::vector<std::string> heldPaths_;
    std::size_t waiting_ = 0;
    std::vector<ReceivedRequest> received_;
};

}  // namespace test
