/*
 * Echoes and stores lines under one mutex, so that writers on several threads cannot mix them.
 */
#include "engine/platform/DebugLog.h"

#include <cstdio>

namespace engine {

void DebugLog::write(std::string_view line) {
    const std::lock_guard lock(mutex_);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // At 10000 kept lines the oldest 5000 go at once, so the costly shift is rare.
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
    lines_.emplace_back(line);
}

std::vector<std::string> DebugLog::takeLines() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

}  // namespace engine
