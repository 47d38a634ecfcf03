#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace devserver {

/// What the HTTP library reads one request from and writes its answer to: the bytes already received for
/// the connection first, then its non-blocking socket. Reads end at a deadline, so a client that sends its
/// body slowly holds a worker for a bounded time only.
class ConnectionStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    struct Peer {
        std::string remoteIp;
        int remotePort = -1;
        std::string localIp;
        int localPort = -1;
    };

    ConnectionStream(int fd, std::string& received, const Peer& peer, Clock::time_point readDeadline)
        : fd_(fd), received_(received), peer_(peer), readDeadline_(readDeadline) {}
    /// Keeps what the request did not read (the start of a pipelined request) for the next one.
    ~ConnectionStream() override { received_.erase(0, consumed_); }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return fd_; }

  private:
    /// Waits for `events` on the socket until `deadline`; false when it passed first.
    bool waitFor(short events, Clock::time_point deadline) const;

    const int fd_;
    std::string& received_;
    std::size_t consumed_ = 0;
    const Peer& peer_;
    const Clock::time_point readDeadline_;
};

}  // namespace devserver
