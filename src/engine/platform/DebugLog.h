#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The debug log: each line goes to standard error and is kept until the automation driver takes it. Any
/// thread may write to it.
class DebugLog {
  public:
    void write(std::string_view line);
    /// The lines written since the last call.
    std::vector<std::string> takeLines();
    void setEcho(bool echo) { echo_ = echo; }

  private:
    static constexpr std::size_t kMaxKeptLines = 10000;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> echo_ = true;
};

}  // namespace engine
