#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "ConnectionStream.h"
#include "ConnectionThreads.h"

namespace devserver {

/// Holds every open connection while it is idle between requests or still sending its request line and
/// headers, all on one thread waiting on them together, and hands a connection to a worker thread only
/// once a whole header block has arrived. Slow and idle clients therefore cost a socket, never a worker.
///
/// A header block must arrive within a few seconds of its first byte and stay within HeaderBlock's bounds.
/// Each address may hold a bounded number of connections, and so may the server; past either bound the
/// connection idle longest makes room first, then the one that has been sending its headers longest.
class Reception {
  public:
    using Clock = std::chrono::steady_clock;
    /// A kept-alive connection with no next request is closed after this.
    static constexpr int kIdleSeconds = 5;
    /// Requests one kept-alive connection may carry before the server closes it.
    static constexpr std::size_t kKeptAliveRequests = 100;

    struct Limits {
        std::size_t mostConnections = 0;
        std::size_t mostPerAddress = 0;
    };
    /// Serves one request from `stream`; false, or `closed` set, when the connection must end. With
    /// `last` the answer tells the client that the connection closes after it.
    using Serve = std::function<bool(httplib::Stream& stream, bool last, bool& closed)>;

    Reception(Limits limits, Serve serve);
    ~Reception();
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;

    /// Takes over an accepted socket; it is closed here when the connection ends.
    void admit(int fd);
    /// Ends every connection once the requests being served are answered; later ones are closed at once.
    void stop();

  private:
    enum class Phase {
        Reading,  // the request line and headers are on their way (or have not started)
        Idle,     // kept alive between requests
        Busy,     // a worker is serving a request
        Closing,  // refused: the answer is out, what the client still sends is read and dropped
    };
    struct Connection {
        std::uint64_t id = 0;
        int fd = -1;
        ConnectionStream::Peer peer;
        Phase phase = Phase::Reading;
        Clock::time_point since;     // when the current phase began
        Clock::time_point lastByte;  // while closing
        std::string received;
        std::size_t served = 0;
    };
    enum class After { Close, Refuse, Wait };

    void run();
    void receive(Connection& connection);
    void drain(Connection& connection);
    void serve(Connection* connection);
    void finish(Connection* connection, After after);
    void sweep(Clock::time_point now);
    /// Closes one connection to make room, among those of `address`, or among all without one.
    bool makeRoom(const std::string* address);
    void arm(const Connection& connection, int operation);
    /// Answers 431 and reads on until the client stops sending, so that it sees the answer, not a reset.
    void refuseOversized(Connection& connection);
    void close(Connection& connection);

    const Limits limits_;
    const Serve serve_;
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::uint64_t lastId_ = 0;
    bool stopping_ = false;
    int epoll_ = -1;
    int wake_ = -1;
    ConnectionThreads workers_;
    std::thread loop_;
};

}  // namespace devserver
