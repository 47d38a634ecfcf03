#include "engine/HttpRequest.h"

#include <curl/curl.h>

#include <new>

#include "engine/HttpClient.h"

namespace engine {

HttpRequest::HttpRequest(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

HttpRequest::~HttpRequest() { abort(); }

void HttpRequest::abort() {
    if (done_) return;
    if (client_) client_->detach(*this);
    fail("aborted");
}

std::size_t HttpRequest::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<HttpRequest*>(self);
    const std::size_t length = size * count;
    if (length > request.maxBodyBytes_ - request.received_.size()) {
        request.tooLarge_ = true;
        return 0;  // anything short of `length` makes curl stop the transfer
    }
    try {
        request.received_.append(data, length);
    } catch (const std::bad_alloc&) {
        return 0;  // an exception must not unwind through curl
    }
    return length;
}

int HttpRequest::beforeSend(void* self, char*, char*, int, int) {
    auto& request = *static_cast<HttpRequest*>(self);
    // Each redirect followed is a new request of its own; anything beyond them is curl sending the
    // same request again after its connection died, which could make the server do the work twice.
    long redirects = 0;
    curl_easy_getinfo(request.easy_.get(), CURLINFO_REDIRECT_COUNT, &redirects);
    if (++request.sendings_ > redirects + 1) {
        request.resendRefused_ = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void HttpRequest::finish(int curlCode) {
    static_assert(kErrorTextSize >= CURL_ERROR_SIZE);
    const auto code = static_cast<CURLcode>(curlCode);
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) return fail("response too large");
    if (resendRefused_) return fail("connection lost before the answer");
    if (code != CURLE_OK) return fail(errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code));
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &result_.status);
    result_.body = std::move(received_);
    easy_.reset();
    headers_.reset();
    done_ = true;
}

void HttpRequest::fail(std::string reason) {
    result_ = HttpResult{};
    result_.networkError = std::move(reason);
    received_.clear();
    easy_.reset();
    headers_.reset();
    done_ = true;
}

}  // namespace engine
