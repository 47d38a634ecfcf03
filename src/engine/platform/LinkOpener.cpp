#include "engine/platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/platform/DebugLog.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace engine {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
        return std::tolower(static_cast<unsigned char>(actual)) == expected;
    });
}

std::string_view schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view{} : url.substr(0, colon + 1);
}

}  // namespace

bool LinkOpener::isAllowed(std::string_view url) {
    // Control characters could smuggle a second argument or a header into the handler.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    if (startsWithIgnoringCase(url, "https://") || startsWithIgnoringCase(url, "http://"))
        return url.size() > 8;
    if (startsWithIgnoringCase(url, "tel:")) return url.size() > 4;
    return false;
}

bool LinkOpener::open(std::string_view url) {
    if (!isAllowed(url)) {
        log_.write("link refused: scheme \"" + std::string(schemeOf(url)) + "\" is not opened");
        return false;
    }
    opened_.emplace_back(url);
    if (mode_ == Mode::Record) return true;

#ifdef __EMSCRIPTEN__
    // The browser opens web links in a new tab and hands telephone links to the phone's dialler.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, opened_.back().c_str());
    return true;
#else
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        failed(argument, "xdg-open is not available");
        return false;
    }
    handlers_.push_back({child, std::move(argument)});
    return true;
#endif
}

// xdg-open hands the link over and exits soon; it is collected on a later frame so that no frame
// waits for it. It exits with an error when no browser or dialler could be started.
void LinkOpener::poll() {
    std::vector<Handler> ended;
    std::erase_if(handlers_, [&ended](const Handler& handler) {
        int status = 0;
        const pid_t reaped = waitpid(handler.pid, &status, WNOHANG);
        if (reaped == 0) return false;
        if (reaped == handler.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ended.push_back(handler);
        return true;
    });
    for (const Handler& handler : ended) failed(handler.url, "no program could open it");
}

void LinkOpener::failed(const std::string& url, const std::string& why) {
    log_.write("link not opened: " + why);
    if (onFailure_) onFailure_(url);
}

LinkOpener::~LinkOpener() {
    for (const Handler& handler : handlers_) waitpid(handler.pid, nullptr, 0);
}

}  // namespace engine
