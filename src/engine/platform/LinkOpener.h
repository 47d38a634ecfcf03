#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/LinkMode.h"

namespace engine {

class DebugLog;

/// Opens web and telephone links with the desktop's handler, never through a shell. Only http, https
/// and tel links are opened; anything else is refused and logged. A recording opener (automation runs)
/// keeps the links instead of opening them.
class LinkOpener {
  public:
    using Mode = LinkMode;
    /// Told, on the main thread, of an accepted link that nothing could open.
    using FailureHandler = std::function<void(const std::string& url)>;

    LinkOpener(DebugLog& log, Mode mode) : log_(log), mode_(mode) {}
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    /// True when the link was accepted (opened or recorded). Whether a browser or dialler then took it
    /// shows later: when the desktop's handler gives up, the failure handler hears of it from `poll`.
    bool open(std::string_view url);
    /// Collects handler processes that ended, without waiting for any; called once per frame, so none
    /// is left behind as a zombie.
    void poll();
    /// Replaces the failure handler; an empty one drops failures silently.
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
    const std::vector<std::string>& opened() const { return opened_; }

    static bool isAllowed(std::string_view url);

  private:
    struct Handler {
        int pid;
        std::string url;
    };
    void failed(const std::string& url, const std::string& why);

    DebugLog& log_;
    Mode mode_;
    std::vector<std::string> opened_;
    std::vector<Handler> handlers_;  ///< handler processes not yet reaped
    FailureHandler onFailure_;
};

}  // namespace engine
