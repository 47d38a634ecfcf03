#pragma once

#include <string>
#include <string_view>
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

    LinkOpener(DebugLog& log, Mode mode) : log_(log), mode_(mode) {}
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    /// True when the link was accepted (opened or recorded).
    bool open(std::string_view url);
    const std::vector<std::string>& opened() const { return opened_; }

    static bool isAllowed(std::string_view url);

  private:
    void reapFinishedHandlers();

    DebugLog& log_;
    Mode mode_;
    std::vector<std::string> opened_;
    std::vector<int> handlers_;  ///< handler processes not yet reaped
};

}  // namespace engine
