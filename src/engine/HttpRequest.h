#pragma once

#include <cstddef>
#include <string>

#include "engine/CurlHandles.h"
#include "engine/HttpResult.h"

namespace engine {

class HttpClient;

/// One request started by `HttpClient`. Whoever started it owns it; destroying it while it is in flight
/// aborts the transfer and releases its curl handle. It advances only inside `HttpClient::poll()`, so
/// `done()` and `result()` change nowhere else. It never outlives its usefulness to curl: the client
/// stops every request still in flight when the client itself is destroyed.
class HttpRequest {
  public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;  // curl holds pointers into the object while it runs
    HttpRequest& operator=(const HttpRequest&) = delete;

    /// True once an answer arrived, a network error ended the request, or it was aborted.
    bool done() const { return done_; }
    /// The outcome; meaningful only once `done()`.
    const HttpResult& result() const { return result_; }
    /// Stops the transfer at once and releases its curl handle. The request becomes done with the
    /// network error "aborted"; an answer arriving later has no effect. Does nothing once done.
    void abort();

  private:
    friend class HttpClient;

    explicit HttpRequest(std::size_t maxBodyBytes);

    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    /// Makes room for the whole body when the answer announced its length.
    void reserveAnnounced();
    /// Called by curl each time the request is about to go out; refuses a second sending of the same
    /// request (curl resends on its own when a reused connection dies before the answer).
    static int beforeSend(void* self, char* remoteAddress, char* localAddress, int remotePort, int localPort);
    /// "scheme://host:port" of an address, the port spelled out even when it is the scheme's own;
    /// empty when the address does not parse.
    static std::string originOf(const char* url);
    /// Turns curl's verdict on the finished transfer (a CURLcode) into the result.
    void finish(int curlCode);
    /// Ends the request with a network error without an answer.
    void fail(std::string reason);

    HttpClient* client_ = nullptr;  ///< set while the request is in flight
    CurlEasy easy_;
    CurlList headers_;
    std::string origin_;    ///< of the address asked for; redirects may lead only there
    std::string postBody_;  ///< curl reads the body from here while sending
    std::string received_;
    std::size_t maxBodyBytes_;
    bool tooLarge_ = false;
    long sendings_ = 0;
    bool resendRefused_ = false;
    bool redirectRefused_ = false;
    static constexpr std::size_t kErrorTextSize = 256;  ///< curl's CURL_ERROR_SIZE
    char errorText_[kErrorTextSize] = {};
    bool done_ = false;
    HttpResult result_;
};

}  // namespace engine
