#include "engine/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/CurlLibrary.h"
#include "engine/HttpClient.h"

namespace engine {

namespace {

std::string urlPart(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl().url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string result(text);
    curl().free(text);
    return result;
}

}  // namespace

std::string HttpRequest::originOf(const char* url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl().url(), curl().url_cleanup);
    if (!parsed || !url || curl().url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return {};
    std::string host = urlPart(parsed.get(), CURLUPART_HOST, 0);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return urlPart(parsed.get(), CURLUPART_SCHEME, 0) + "://" + host + ":" +
           urlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

HttpRequest::HttpRequest(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

std::size_t HttpRequest::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<HttpRequest*>(self);
    const std::size_t length = size * count;
    if (length > request.maxBodyBytes_ - request.received_.size()) {
        request.tooLarge_ = true;
        return 0;  // anything short of `length` makes curl stop the transfer
    }
    try {
        if (request.received_.empty()) request.reserveAnnounced();
        request.received_.append(data, length);
    } catch (const std::bad_alloc&) {
        return 0;  // an exception must not unwind through curl
    }
    return length;
}

void HttpRequest::reserveAnnounced() {
    // One allocation up front spares copying a large answer over and over as it grows.
    curl_off_t announced = -1;
    curl().easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > 0 && static_cast<std::uint64_t>(announced) <= maxBodyBytes_)
        received_.reserve(static_cast<std::size_t>(announced));
}

int HttpRequest::beforeSend(void* self, char*, char*, int, int) {
    auto& request = *static_cast<HttpRequest*>(self);
    // Each redirect followed is a new request of its own; anything beyond them is curl sending the
    // same request again after its connection died, which could make the server do the work twice.
    long redirects = 0;
    curl().easy_getinfo(request.easy_.get(), CURLINFO_REDIRECT_COUNT, &redirects);
    if (redirects > 0) {
        // A redirect elsewhere would hand the form, the token and the answer's authority to another
        // server; only the address the request was made to may answer it.
        const char* target = nullptr;
        curl().easy_getinfo(request.easy_.get(), CURLINFO_EFFECTIVE_URL, &target);
        if (originOf(target) != request.origin_) {
            request.redirectRefused_ = true;
            return CURL_PREREQFUNC_ABORT;
        }
    }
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
    if (redirectRefused_) return fail("redirect to another address refused");
    if (resendRefused_) return fail("connection lost before the answer");
    if (code != CURLE_OK) return fail(errorText_[0] != '\0' ? errorText_ : curl().easy_strerror(code));
    curl().easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &result_.status);
    // A redirect left standing (no usable address to follow) is not the answer that was asked for.
    if (result_.status >= 300 && result_.status < 400) return fail("redirect not followed");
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
