#pragma once

#include <cstddef>
#include <string>

#include "engine/HttpResult.h"
#ifndef __EMSCRIPTEN__
#include "engine/CurlHandles.h"
#else
struct emscripten_fetch_t;
#endif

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

#ifndef __EMSCRIPTEN__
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
#else
    /// Called by the browser when the fetch ends, whatever the outcome; the answer is taken in `poll()`.
    static void arrived(emscripten_fetch_t* fetch);
    /// Called by the browser as the answer comes in; marks an answer past the limit.
    static void progressed(emscripten_fetch_t* fetch);
    /// Turns the finished fetch into the result and releases it.
    void finish();
#endif
    /// Ends the request with a network error without an answer.
    void fail(std::string reason);

    HttpClient* client_ = nullptr;  ///< set while the request is in flight
    std::size_t maxBodyBytes_;
    bool tooLarge_ = false;
#ifndef __EMSCRIPTEN__
    CurlEasy easy_;
    CurlList headers_;
    std::string origin_;    ///< of the address asked for; redirects may lead only there
    std::string postBody_;  ///< curl reads the body from here while sending
    std::string received_;
    long sendings_ = 0;
    bool resendRefused_ = false;
    bool redirectRefused_ = false;
    static constexpr std::size_t kErrorTextSize = 256;  ///< curl's CURL_ERROR_SIZE
    char errorText_[kErrorTextSize] = {};
#else
    emscripten_fetch_t* fetch_ = nullptr;  ///< owned; closed when the request ends
    std::string postBody_;                 ///< the browser reads the body from here while sending
    bool arrived_ = false;
#endif
    bool done_ = false;
    HttpResult result_;
};

}  // namespace engine
