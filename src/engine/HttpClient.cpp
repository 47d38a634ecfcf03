#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace engine {

namespace {

void startCurlOnce() {
    struct CurlGlobal {
        CurlGlobal() {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                throw std::runtime_error("libcurl could not be initialised");
        }
        ~CurlGlobal() { curl_global_cleanup(); }
    };
    static const CurlGlobal global;
}

bool resolvesNamesAsynchronously() {
    return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS) != 0;
}

CurlList headerList(const HttpFields& headers, bool withBody) {
    CurlList list;
    auto append = [&list](const std::string& line) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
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

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {
    startCurlOnce();
    if (!resolvesNamesAsynchronously())
        throw std::runtime_error("libcurl resolves host names synchronously; a lookup would stall frames");
    multi_.reset(curl_multi_init());
    if (!multi_) throw std::runtime_error("libcurl could not create a multi handle");
}

std::unique_ptr<HttpRequest> HttpClient::start(const HttpRequestSpec& spec, const std::string* formBody) {
    const std::string& url = spec.url;
    const HttpFields& headers = spec.headers;
    const std::size_t maxAnswerBytes = answerLimit(spec);
    std::unique_ptr<HttpRequest> request(new HttpRequest(maxAnswerBytes));
    if (refusedBeforeSending(*request, spec)) return request;
    request->easy_.reset(curl_easy_init());
    if (!request->easy_) throw std::bad_alloc();
    CURL* easy = request->easy_.get();

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    request->origin_ = HttpRequest::originOf(url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorText_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpRequest::beforeSend);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, request.get());

    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
    // Signals cannot interrupt the threaded resolver anyway, and they are no business of a library.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes));
    if (options_.acceptCompression) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    request->headers_ = headerList(headers, formBody != nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers_.get());

    if (formBody) {
        // curl labels a POSTFIELDS body "application/x-www-form-urlencoded" unless a header says otherwise.
        request->postBody_ = *formBody;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->postBody_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody_.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (const CURLMcode code = curl_multi_add_handle(multi_.get(), easy); code != CURLM_OK) {
        request->fail(curl_multi_strerror(code));
        return request;
    }
    request->client_ = this;
    inFlight_.insert(request.get());
    return request;
}

void HttpClient::poll() {
    if (inFlight_.empty()) return;
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(multi_.get(), &running); code != CURLM_OK) {
        // The multi handle itself is broken: nothing in flight can finish any more.
        failAll(curl_multi_strerror(code));
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        HttpRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        const CURLcode code = message->data.result;
        detach(*request);
        request->finish(code);
    }
}

void HttpClient::detach(HttpRequest& request) {
    curl_multi_remove_handle(multi_.get(), request.easy_.get());
    inFlight_.erase(&request);
    request.client_ = nullptr;
}

}  // namespace engine
