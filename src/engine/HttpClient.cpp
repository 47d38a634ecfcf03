#include "engine/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <new>
#include <stdexcept>

#include "engine/CurlLibrary.h"

namespace engine {

namespace {

/// libcurl, loaded on a thread of its own from the first request on, so that no frame waits for it.
const std::shared_future<void>& curlLoaded() {
    static const std::shared_future<void> loaded =
        std::async(std::launch::async, [] {
            if (!(curl().version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS))
                throw std::runtime_error(
                    "libcurl resolves host names synchronously; a lookup would stall frames");
        }).share();
    return loaded;
}

CurlList headerList(const HttpFields& headers, bool withBody) {
    CurlList list;
    auto append = [&list](const std::string& line) {
        curl_slist* longer = curl().slist_append(list.get(), line.c_str());
        if (!longer) throw std::bad_alloc();
        static_cast<void>(list.release());  // `longer` now owns the old entries
        list.reset(longer);
    };
    for (const HttpField& header : headers) {
        // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
        append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // Without this curl would hold back a longer body for a "100 Continue" that many servers never send.
    if (withBody) append("Expect:");
    return list;
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

std::unique_ptr<HttpRequest> HttpClient::start(const HttpRequestSpec& spec, const std::string* formBody) {
    std::unique_ptr<HttpRequest> request(new HttpRequest(answerLimit(spec)));
    if (refusedBeforeSending(*request, spec)) return request;
    if (formBody) request->postBody_ = *formBody;
    if (!curlReady()) {
        // It waits in the client until curl is loaded; the first poll after that sends it.
        unsent_.push_back({request.get(), spec, formBody != nullptr});
        request->client_ = this;
        inFlight_.insert(request.get());
        return request;
    }
    send(*request, spec, formBody != nullptr);
    return request;
}

void HttpClient::loadLibraryNow() { curlLoaded().wait(); }

bool HttpClient::curlReady() {
    return curlLoaded().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void HttpClient::send(HttpRequest& request, const HttpRequestSpec& spec, bool withBody) {
    try {
        curlLoaded().get();
    } catch (const std::exception& error) {
        // Without curl no request can be sent: each fails as one the network refused.
        request.fail(error.what());
        return;
    }
    if (!multi_) {
        multi_.reset(curl().multi_init());
        if (!multi_) throw std::runtime_error("libcurl could not create a multi handle");
    }
    request.easy_.reset(curl().easy_init());
    if (!request.easy_) throw std::bad_alloc();
    CURL* easy = request.easy_.get();

    curl().easy_setopt(easy, CURLOPT_URL, spec.url.c_str());
    request.origin_ = HttpRequest::originOf(spec.url.c_str());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorText_);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::receive);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl().easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpRequest::beforeSend);
    curl().easy_setopt(easy, CURLOPT_PREREQDATA, &request);

    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl().easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
    // Signals cannot interrupt the threaded resolver anyway, and they are no business of a library.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(answerLimit(spec)));
    if (options_.acceptCompression) curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    request.headers_ = headerList(spec.headers, withBody);
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers_.get());

    if (withBody) {
        // curl labels a POSTFIELDS body "application/x-www-form-urlencoded" unless a header says otherwise.
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(request.postBody_.size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request.postBody_.c_str());
    } else {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (const CURLMcode code = curl().multi_add_handle(multi_.get(), easy); code != CURLM_OK) {
        request.fail(curl().multi_strerror(code));
        return;
    }
    request.client_ = this;
    inFlight_.insert(&request);
}

void HttpClient::sendWaiting() {
    if (unsent_.empty() || !curlReady()) return;
    std::vector<Unsent> waiting;
    waiting.swap(unsent_);
    for (const Unsent& unsent : waiting) {
        inFlight_.erase(unsent.request);
        unsent.request->client_ = nullptr;
        send(*unsent.request, unsent.spec, unsent.withBody);
    }
}

void HttpClient::poll() {
    sendWaiting();
    if (inFlight_.size() == unsent_.size()) return;  // nothing is with curl
    int running = 0;
    if (const CURLMcode code = curl().multi_perform(multi_.get(), &running); code != CURLM_OK) {
        // The multi handle itself is broken: nothing in flight can finish any more.
        failAll(curl().multi_strerror(code));
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        HttpRequest* request = nullptr;
        curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        const CURLcode code = message->data.result;
        detach(*request);
        request->finish(code);
    }
}

void HttpClient::detach(HttpRequest& request) {
    if (request.easy_)
        curl().multi_remove_handle(multi_.get(), request.easy_.get());
    else
        std::erase_if(unsent_, [&](const Unsent& unsent) { return unsent.request == &request; });
    inFlight_.erase(&request);
    request.client_ = nullptr;
}

}  // namespace engine
