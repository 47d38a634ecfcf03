#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/HttpRequest.h"

namespace engine {

/// A name and value pair of a form or a header list; both are sent in the order given.
struct HttpField {
    std::string name;
    std::string value;
};
using HttpFields = std::vector<HttpField>;

/// One request as its caller describes it.
struct HttpRequestSpec {
    std::string url;
    HttpFields headers;
    /// The longest answer body this request accepts; a longer one, whether its length is announced or
    /// it keeps streaming in, ends the request with the network error "response too large" as soon as
    /// it shows. 0: the client's own `maxBodyBytes`, which also caps every other value.
    std::size_t maxAnswerBytes = 0;
};

/// Limits every request of a client obeys. Certificates and host names are always verified.
struct HttpClientOptions {
    /// A connection attempt gives up by itself after this, well before any request task's time-out.
    long connectTimeoutMs = 5000;
    /// A limit on a whole transfer in real time; 0 sets none. The game's requests leave it at 0: their
    /// tasks time them out in game time, which stands still while the game is paused.
    long totalTimeoutMs = 0;
    /// Redirects are followed only to the scheme, host and port the request was made to; any other
    /// ends it with a network error before anything is sent there, and so does one left unfollowed.
    long maxRedirects = 5;
    /// A longer answer ends in the network error "response too large".
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    /// Offer every content encoding curl can decode.
    bool acceptCompression = false;
    std::string userAgent = "keepup";
    /// PEM certificates trusted in place of the system's bundle; empty: the system's bundle.
    std::string caFile;
};

/// HTTP over curl's multi interface. Requests run in the background of the frame: `poll()`, called once
/// per frame on the main thread, advances all of them without ever waiting. Use from one thread only.
/// Requests may outlive their client: those still in flight when it is destroyed end with the network
/// error "client closed".
///
/// curl itself is loaded on a thread of its own when the first request is made, which meanwhile waits in
/// the client (in flight) and is sent by the first poll after. Where curl cannot be loaded, or resolves
/// names synchronously (a lookup would then stall a frame), every request ends with that network error.
class HttpClient {
  public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// POSTs `fields` as "application/x-www-form-urlencoded", each name and value percent-encoded, in order.
    std::unique_ptr<HttpRequest> postForm(const HttpRequestSpec& spec, const HttpFields& fields);
    std::unique_ptr<HttpRequest> postForm(const std::string& url, const HttpFields& fields,
                                          const HttpFields& headers = {}) {
        return postForm(HttpRequestSpec{url, headers}, fields);
    }
    /// GETs the address; the body arrives as bytes, text or not.
    std::unique_ptr<HttpRequest> get(const HttpRequestSpec& spec);
    std::unique_ptr<HttpRequest> get(const std::string& url, const HttpFields& headers = {}) {
        return get(HttpRequestSpec{url, headers});
    }

#ifndef __EMSCRIPTEN__
    /// Loads libcurl now, waiting for it, rather than beside the first request's frames: for a caller whose
    /// frames run faster than real time, so that its first requests do not wait for the library a
    /// varying number of frames.
    static void loadLibraryNow();
#endif
    /// Advances every request in flight and completes those that finished. Never blocks.
    void poll();
    /// Requests started and not yet done.
    std::size_t inFlight() const { return inFlight_.size(); }

    /// While false, every new request fails at once with the network error "network unreachable",
    /// as it would on a device without any network; requests already in flight go on.
    void setNetworkReachable(bool reachable) { networkReachable_ = reachable; }
    bool networkReachable() const { return networkReachable_; }

  private:
    friend class HttpRequest;

    std::unique_ptr<HttpRequest> start(const HttpRequestSpec& spec, const std::string* formBody);
#ifndef __EMSCRIPTEN__
    /// A request made before curl was loaded.
    struct Unsent {
        HttpRequest* request;
        HttpRequestSpec spec;
        bool withBody;  ///< its body waits in the request
    };
    static bool curlReady();
    /// Hands `request` (not in flight) to curl; it is in flight after, unless it failed at once.
    void send(HttpRequest& request, const HttpRequestSpec& spec, bool withBody);
    /// Sends the requests made before curl was loaded, once it is.
    void sendWaiting();
#endif
    /// The longest answer `spec` accepts: its own limit, never above the client's.
    std::size_t answerLimit(const HttpRequestSpec& spec) const {
        return spec.maxAnswerBytes == 0 ? options_.maxBodyBytes
                                        : std::min(spec.maxAnswerBytes, options_.maxBodyBytes);
    }
    /// Ends `request` at once when it must not go out: no network, or a header that could smuggle in
    /// others. True when it did.
    bool refusedBeforeSending(HttpRequest& request, const HttpRequestSpec& spec) const;
    /// Takes a request out of the multi handle; it is no longer in flight.
    void detach(HttpRequest& request);
    /// Ends every request in flight with the network error `reason`.
    void failAll(const std::string& reason);

    HttpClientOptions options_;
#ifndef __EMSCRIPTEN__
    CurlMulti multi_;  ///< made with the first request sent
    std::vector<Unsent> unsent_;
#endif
    std::unordered_set<HttpRequest*> inFlight_;
    bool networkReachable_ = true;
};

}  // namespace engine
