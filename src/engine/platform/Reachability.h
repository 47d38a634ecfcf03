#pragma once

#include <optional>

namespace engine {

/// Whether the machine has a network: any interface other than loopback is up. The automation driver
/// can override the answer.
class Reachability {
  public:
    bool reachable() const;
    void setOverride(std::optional<bool> reachable) { override_ = reachable; }
    std::optional<bool> override() const { return override_; }

    /// The interfaces as the system reports them now.
    static bool anyNonLoopbackInterfaceUp();

  private:
    std::optional<bool> override_;
};

}  // namespace engine
