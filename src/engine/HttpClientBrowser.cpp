// The browser's HTTP through its fetch: TLS, redirects and connections are the browser's own, and a
// request is never sent twice by it. Answers land between frames and are taken in `poll()`.
#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

#include "engine/HttpClient.h"

namespace engine {

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

// Redirects are the browser's: it follows them within the page's origin, and its cross-origin rules
// refuse an answer from elsewhere, so the page never reads one.
std::unique_ptr<HttpRequest> HttpClient::start(const HttpRequestSpec& spec, const std::string* formBody) {
    const HttpFields& headers = spec.headers;
    std::unique_ptr<HttpRequest> request(new HttpRequest(answerLimit(spec)));
    if (refusedBeforeSending(*request, spec)) return request;
    // The browser copies the headers and the body when the fetch starts; they only need to live until then.
    std::vector<const char*> headerPointers;
    for (const HttpField& header : headers) {
        headerPointers.push_back(header.name.c_str());
        headerPointers.push_back(header.value.c_str());
    }
    static const char kContentType[] = "Content-Type";
    static const char kFormType[] = "application/x-www-form-urlencoded";
    if (formBody) {
        headerPointers.push_back(kContentType);
        headerPointers.push_back(kFormType);
    }
    headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, formBody ? "POST" : "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.userData = request.get();
    attributes.onsuccess = &HttpRequest::arrived;
    attributes.onerror = &HttpRequest::arrived;
    attributes.onprogress = &HttpRequest::progressed;
    attributes.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeoutMs);
    attributes.requestHeaders = headerPointers.data();
    if (formBody) {
        request->postBody_ = *formBody;
        attributes.requestData = request->postBody_.data();
        attributes.requestDataSize = request->postBody_.size();
    }
    request->fetch_ = emscripten_fetch(&attributes, spec.url.c_str());
    if (!request->fetch_) {
        request->fail("the browser refused the request");
        return request;
    }
    request->client_ = this;
    inFlight_.insert(request.get());
    return request;
}

void HttpClient::poll() {
    std::vector<HttpRequest*> arrived;
    for (HttpRequest* request : inFlight_) {
        if (request->arrived_) arrived.push_back(request);
    }
    for (HttpRequest* request : arrived) {
        detach(*request);
        request->finish();
    }
}

void HttpClient::detach(HttpRequest& request) {
    inFlight_.erase(&request);
    request.client_ = nullptr;
}

}  // namespace engine
