/*
 * Gives the HTTP library blocking-style reads and writes over a non-blocking socket: each call
 * tries the socket first and polls only when it would block. Reads share one fixed deadline, while
 * each wait to write gets a new one.
 */
#include "ConnectionStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace devserver {
namespace {

// How long one write may wait for the client to take more of the answer.
constexpr auto kWriteWait = std::chrono::seconds(5);

}  // namespace

bool ConnectionStream::waitFor(short events, Clock::time_point deadline) const {
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{fd_, events, 0};
        // The cap keeps the cast to int in range; a longer wait goes round the loop again.
        const int got = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (got > 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

bool ConnectionStream::is_readable() const {
    return consumed_ < received_.size() || waitFor(POLLIN, readDeadline_);
}

bool ConnectionStream::is_writable() const { return waitFor(POLLOUT, Clock::now() + kWriteWait); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // Buffered bytes are returned alone, even if fewer than asked for, so this path never waits.
    if (consumed_ < received_.size()) {
        const std::size_t count = std::min(size, received_.size() - consumed_);
        std::memcpy(ptr, received_.data() + consumed_, count);
        consumed_ += count;
        return static_cast<ssize_t>(count);
    }
    for (;;) {
        const ssize_t got = ::recv(fd_, ptr, size, 0);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLIN, readDeadline_)) return -1;
    }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        if (sent >= 0) return sent;
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !is_writable()) return -1;
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = peer_.remoteIp;
    port = peer_.remotePort;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = peer_.localIp;
    port = peer_.localPort;
}

}  // namespace devserver
