#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Answer.h"

namespace devserver {

/// One injected fault for the requests to a path (or, with a trailing "*", every path starting so).
struct Fault {
    enum class Damage { None, Malformed, Truncated, Drop };

    std::string path;
    int delayMs = 0;
    std::optional<int> status;        // answer with this status instead of the real one
    std::optional<std::string> body;  // answer with this body instead of the real one
    Damage damage = Damage::None;     // what happens to the answer on its way out
    bool handle = true;               // whether the endpoint still does its work
    int remaining = 1;                // uses left; -1 while sticky

    /// The damage as the admin surface names it: "none", "malformed", "truncated" or "drop".
    static const char* damageName(Damage damage);

    bool matches(const std::string& requestPath) const;
    Json describe() const;
};

/// The faults waiting to be applied. Handlers on many threads take from it at once.
class Faults {
  public:
    /// From {"path", "delay_ms", "status", "body", "damage": "malformed"|"truncated"|"drop", "handle",
    /// "times", "sticky"}; throws AdminError on a bad description.
    Json add(const Json& spec);
    /// The first fault that matches, used up by one when it is not sticky.
    std::optional<Fault> take(const std::string& requestPath);
    Json list() const;
    /// Clears the faults of one path, or all of them; answers how many went.
    int clear(const std::optional<std::string>& path);

  private:
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
};

}  // namespace devserver
