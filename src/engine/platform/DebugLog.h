#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: each line goes to standard error and is kept until the automation driver takes it.
class DebugLog {
  public:
    void write(std::string_view line);
    /// The lines written since the last call.
    std::vector<std::string> takeLines();
    void setEcho(bool echo) { echo_ = echo; }

  private:
    static constexpr std::size_t kMaxKeptLines = 10000;
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace engine
