// What HTTP requests and their client do the same whatever carries them (curl on the desktop, the
// browser's fetch in the browser build).
#include "engine/HttpClient.h"
#include "engine/HttpEncoding.h"

namespace engine {

HttpRequest::~HttpRequest() { abort(); }

void HttpRequest::abort() {
    if (done_) return;
    if (client_) client_->detach(*this);
    fail("aborted");
}

HttpClient::~HttpClient() { failAll("client closed"); }

std::unique_ptr<HttpRequest> HttpClient::postForm(const HttpRequestSpec& spec, const HttpFields& fields) {
    const std::string body = encodeForm(fields);
    return start(spec, &body);
}

std::unique_ptr<HttpRequest> HttpClient::get(const HttpRequestSpec& spec) { return start(spec, nullptr); }

bool HttpClient::refusedBeforeSending(HttpRequest& request, const HttpRequestSpec& spec) const {
    if (!networkReachable_) {
        request.fail("network unreachable");
        return true;
    }
    for (const HttpField& header : spec.headers) {
        if (!isSafeHeader(header)) {
            request.fail("invalid header");
            return true;
        }
    }
    return false;
}

void HttpClient::failAll(const std::string& reason) {
    while (!inFlight_.empty()) {
        HttpRequest& request = **inFlight_.begin();
        detach(request);
        request.fail(reason);
    }
}

}  // namespace engine
