#include "ServerLog.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace devserver {

void logLine(std::string_view line) {
    static std::mutex mutex;
    std::string whole(line);
    // A request path can carry any byte; a line break in it must not start a forged line.
    for (char& c : whole) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    whole.push_back('\n');
    std::lock_guard lock(mutex);
    const char* data = whole.data();
    std::size_t left = whole.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere to write to; the request itself goes on
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace devserver
