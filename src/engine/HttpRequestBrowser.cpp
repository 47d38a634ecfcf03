// The browser's HTTP: every request is a fetch of the page's own browser, so TLS, redirects and
// connections are the browser's. Answers land between frames and are taken in `HttpClient::poll()`.
#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"

namespace engine {

namespace {

constexpr unsigned short kDone = 4;  // XMLHttpRequest.DONE

// Closing a fetch frees it but leaves its XMLHttpRequest running, whose answer would later be written
// into the freed memory; the transfer is stopped first. Fetch ids count from one.
EM_JS(void, stopTransfer, (unsigned int id), {
    const transfer = Fetch.xhrs[id - 1];
    if (transfer) transfer.abort();
});

void closeFetch(emscripten_fetch_t* fetch) {
    stopTransfer(fetch->id);
    emscripten_fetch_close(fetch);
}

}  // namespace

HttpRequest::HttpRequest(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

void HttpRequest::arrived(emscripten_fetch_t* fetch) {
    static_cast<HttpRequest*>(fetch->userData)->arrived_ = true;
}

void HttpRequest::progressed(emscripten_fetch_t* fetch) {
    auto& request = *static_cast<HttpRequest*>(fetch->userData);
    if (fetch->totalBytes > request.maxBodyBytes_ ||
        fetch->dataOffset + fetch->numBytes > request.maxBodyBytes_) {
        request.tooLarge_ = true;
        request.arrived_ = true;
    }
}

void HttpRequest::finish() {
    if (tooLarge_ || fetch_->numBytes > maxBodyBytes_) return fail("response too large");
    // The browser tells a page nothing more about a failed connection than that it failed.
    if (fetch_->readyState != kDone || fetch_->status == 0) return fail("network error");
    result_.status = fetch_->status;
    result_.body.assign(fetch_->data, static_cast<std::size_t>(fetch_->numBytes));
    closeFetch(fetch_);
    fetch_ = nullptr;
    postBody_.clear();
    done_ = true;
}

void HttpRequest::fail(std::string reason) {
    result_ = HttpResult{};
    result_.networkError = std::move(reason);
    if (fetch_) {
        emscripten_fetch_t* fetch = fetch_;
        fetch_ = nullptr;
        closeFetch(fetch);
    }
    postBody_.clear();
    done_ = true;
}

}  // namespace engine
