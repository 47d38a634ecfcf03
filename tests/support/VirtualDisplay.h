#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

/// An X server of its own (Xvfb on a free display) for tests of the real window, and xdotool to act on
/// it as a person would: real key presses, pointer moves and clicks through the XTEST extension.
class VirtualDisplay {
  public:
    /// Why a display cannot be had on this machine (Xvfb or xdotool not installed); empty when it can.
    static std::optional<std::string> unavailable();

    /// Starts Xvfb and waits (bounded) until it accepts clients; throws std::runtime_error when it
    /// cannot start.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    /// Runs xdotool with `args` on this display; its standard output, or empty on failure.
    std::optional<std::string> xdotool(const std::vector<std::string>& args) const;

  private:
    pid_t server_ = -1;
    std::string name_;
};
