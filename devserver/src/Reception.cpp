/*
 * Holds client connections and hands complete requests to a pool of workers. One loop thread waits
 * on epoll, reads headers without blocking and passes a connection to a worker once its header
 * block is whole; the worker serves it and gives it back through finish, or closes it. mutex_
 * guards the connection table, the address counts and the phase changes. A Busy connection belongs
 * to its worker alone: the loop, the sweep and makeRoom leave it be.
 */
#include "Reception.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "HeaderBlock.h"

namespace devserver {
namespace {

using namespace std::chrono_literals;

// A request line and its headers arrive within this time of the connection opening or the request's
// first byte, however they trickle in.
constexpr auto kHeaderTime = 5s;
// A request's body is read within this time of its headers.
constexpr auto kBodyTime = 10s;
constexpr auto kIdleTime = std::chrono::seconds(Reception::kIdleSeconds);
// A refused connection is closed once the client has sent nothing for this long.
constexpr auto kDrainQuiet = 1s;
constexpr auto kSweepEvery = 250ms;
// Requests served at once; more wait for a worker in order.
constexpr std::size_t kWorkers = 256;
// admit increments lastId_ before using it, so a counter starting at zero does not give this id to
// a connection.
constexpr std::uint64_t kWakeId = 0;

// For any other address family the text is empty and `port` keeps its value.
std::string ipOf(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    return text;
}

ConnectionStream::Peer peerOf(int fd) {
    ConnectionStream::Peer peer;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        peer.remoteIp = ipOf(address, peer.remotePort);
    size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        peer.localIp = ipOf(address, peer.localPort);
    return peer;
}

// A short answer sent without waiting: the connection is being given up, so a full send buffer loses it.
void answerAndForget(int fd, int status, const char* reason, const char* message) {
    const std::string body = std::string(R"({"type":"error","message":")") + message + "\"}";
    const std::string answer =
        "HTTP/1.1 " + std::to_string(status) + ' ' + reason +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    [[maybe_unused]] ssize_t sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

Reception::Reception(Limits limits, Serve serve)
    : limits_(limits), serve_(std::move(serve)), workers_(kWorkers) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot wait on connections");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    // Started last, because the loop uses the epoll set and the wake-up registered above.
    loop_ = std::thread([this] { run(); });
}

Reception::~Reception() {
    stop();
    ::close(wake_);
    ::close(epoll_);
}

// Takes over `fd`: it is either kept in connections_ or closed here.
void Reception::admit(int fd) {
    std::lock_guard lock(mutex_);
    ConnectionStream::Peer peer = peerOf(fd);
    // The address's own limit comes first: a connection closed for it also frees a place in the
    // total, so the second test then seldom has to close another.
    const bool room = !stopping_ &&
                      (perAddress_[peer.remoteIp] < limits_.mostPerAddress || makeRoom(&peer.remoteIp)) &&
                      (connections_.size() < limits_.mostConnections || makeRoom(nullptr));
    if (!room) {
        // Looking the address up created an entry with count 0; it is removed so that refused
        // addresses do not pile up.
        if (perAddress_[peer.remoteIp] == 0) perAddress_.erase(peer.remoteIp);
        answerAndForget(fd, 503, "Service Unavailable", "Too many connections.");
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Headers and body go out in separate writes; without this the body waits for the client's delayed
    // acknowledgement on a kept-alive connection.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    auto connection = std::make_unique<Connection>();
    connection->id = ++lastId_;
    connection->fd = fd;
    connection->peer = std::move(peer);
    connection->since = Clock::now();
    ++perAddress_[connection->peer.remoteIp];
    // The loop may wake for this socket at once, but it needs mutex_ to look the id up, and by
    // then the connection is in the table.
    arm(*connection, EPOLL_CTL_ADD);
    connections_.emplace(connection->id, std::move(connection));
}

void Reception::stop() {
    {
        std::lock_guard lock(mutex_);
        // A repeated call does nothing, so the destructor may follow an explicit stop.
        if (stopping_) return;
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
    // The loop must end before the pool shuts down, since it is the loop that enqueues work. The
    // lock is released by now because both the loop and the workers' finish need it.
    if (loop_.joinable()) loop_.join();
    // Requests being served are answered; their connections then close as they come back.
    workers_.shutdown();
    std::lock_guard lock(mutex_);
    while (!connections_.empty()) close(*connections_.begin()->second);
}

void Reception::run() {
    std::array<epoll_event, 256> events{};
    Clock::time_point swept = Clock::now();
    for (;;) {
        // The timeout lets the sweep run even when no socket stirs. On an error the count is
        // negative and the event loop below is skipped.
        const int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::chrono::milliseconds(kSweepEvery).count()));
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (int i = 0; i < count; ++i) {
            // Events carry ids rather than pointers: a connection closed since the event was
            // gathered, perhaps earlier in this batch, is simply not found.
            auto found = connections_.find(events[i].data.u64);
            if (found == connections_.end()) continue;  // the wake-up, or a connection already closed
            Connection& connection = *found->second;
            if (connection.phase == Phase::Closing)
                drain(connection);
            else if (connection.phase != Phase::Busy)
                receive(connection);
        }
        const Clock::time_point now = Clock::now();
        if (now - swept >= kSweepEvery) {
            sweep(now);
            swept = now;
        }
    }
}

void Reception::receive(Connection& connection) {
    std::array<char, 16 * 1024> chunk;
    // Reads until the socket is empty or the header limit is reached, so one client cannot make
    // the buffer grow without bound.
    while (connection.received.size() < HeaderBlock::kMostBytes) {
        const ssize_t got = ::recv(connection.fd, chunk.data(), chunk.size(), 0);
        // A closed sending side is only acceptable if a whole header block is already here;
        // otherwise the connection is dropped below.
        if (got == 0 && HeaderBlock::scan(connection.received).state == HeaderBlock::State::Complete) {
            // The client has sent its request and shut its side: it is answered, then the connection ends.
            connection.served = kKeptAliveRequests - 1;
            // serve adds one before comparing, so this request counts as the last one allowed.
            break;
        }
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close(connection);
            return;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The first byte after an idle spell starts the header clock. Later bytes do not restart
        // it, so trickling gains no time.
        if (connection.phase == Phase::Idle) {
            connection.phase = Phase::Reading;
            connection.since = Clock::now();
        }
        connection.received.append(chunk.data(), static_cast<std::size_t>(got));
    }
    switch (HeaderBlock::scan(connection.received).state) {
        case HeaderBlock::State::Complete:
            // Set before the job is queued, so that the sweep and makeRoom keep off the connection
            // while it waits for a worker. It is not armed again until finish, so no event arrives
            // for it either.
            connection.phase = Phase::Busy;
            workers_.enqueue([this, c = &connection] { serve(c); });
            break;
        case HeaderBlock::State::TooLarge:
            refuseOversized(connection);
            break;
        case HeaderBlock::State::Incomplete:
            arm(connection, EPOLL_CTL_MOD);
            break;
    }
}

// Discards what a refused client still sends; each read pushes back the quiet limit, but not the
// overall one that sweep measures from `since`.
void Reception::drain(Connection& connection) {
    std::array<char, 16 * 1024> chunk;
    for (;;) {
        const ssize_t got = ::recv(connection.fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
            connection.lastByte = Clock::now();
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            arm(connection, EPOLL_CTL_MOD);
        } else {
            close(connection);
        }
        return;
    }
}

// Runs on a worker without mutex_, which is sound because the connection is Busy throughout.
void Reception::serve(Connection* connection) {
    for (;;) {
        bool keep = false;
        {
            // The inner block destroys the stream before finish can close the descriptor or hand
            // the connection back to the loop.
            ConnectionStream stream(connection->fd, connection->received, connection->peer,
                                    Clock::now() + kBodyTime);
            const bool last = ++connection->served >= kKeptAliveRequests;
            bool closed = false;
            keep = serve_(stream, last, closed) && !closed && !last;
        }
        // After finish the connection may be gone or in the loop's hands, so nothing here touches
        // it again.
        if (!keep) return finish(connection, After::Close);
        // A pipelined request may have arrived whole with the last one.
        const HeaderBlock::State next = HeaderBlock::scan(connection->received).state;
        // Bytes already taken from the socket raise no new epoll event, so a request waiting in
        // the buffer has to be served from here.
        if (next == HeaderBlock::State::Complete) continue;
        return finish(connection, next == HeaderBlock::State::TooLarge ? After::Refuse : After::Wait);
    }
}

void Reception::finish(Connection* connection, After after) {
    std::lock_guard lock(mutex_);
    if (stopping_ || after == After::Close) return close(*connection);
    if (after == After::Refuse) return refuseOversized(*connection);
    // Leftover bytes are the start of the next request, which therefore gets the header time
    // rather than the longer-purposed idle time.
    connection->phase = connection->received.empty() ? Phase::Idle : Phase::Reading;
    connection->since = Clock::now();
    // Frees a buffer that grew large, so that idle connections do not hold on to its memory.
    if (connection->received.empty() && connection->received.capacity() > 4096)
        std::string().swap(connection->received);
    arm(*connection, EPOLL_CTL_MOD);
}

void Reception::sweep(Clock::time_point now) {
    // Gathered first and closed afterwards, because close erases from the map being walked.
    std::vector<Connection*> expired;
    for (auto& [id, connection] : connections_) {
        const auto age = now - connection->since;
        // Busy has no limit here. A Closing connection ends after 1 s of silence, or after 5 s in
        // all even if the client keeps sending.
        const bool over = (connection->phase == Phase::Idle && age > kIdleTime) ||
                          (connection->phase == Phase::Reading && age > kHeaderTime) ||
                          (connection->phase == Phase::Closing &&
                           (now - connection->lastByte > kDrainQuiet || age > kHeaderTime));
        if (over) expired.push_back(connection.get());
    }
    for (Connection* connection : expired) {
        if (connection->phase == Phase::Reading && !connection->received.empty())
            answerAndForget(connection->fd, 408, "Request Timeout", "The request took too long to arrive.");
        close(*connection);
    }
}

// Closes one connection, from `address` alone if it is given, and tells whether it could. Closing
// ones go first, then Idle, then those still sending headers; within a phase the one with the
// oldest `since` goes. It fails when all candidates are Busy.
bool Reception::makeRoom(const std::string* address) {
    Connection* chosen = nullptr;
    auto rank = [](Phase phase) { return phase == Phase::Closing ? 0 : phase == Phase::Idle ? 1 : 2; };
    for (auto& [id, connection] : connections_) {
        if (connection->phase == Phase::Busy) continue;
        if (address && connection->peer.remoteIp != *address) continue;
        const bool better =
            !chosen || rank(connection->phase) < rank(chosen->phase) ||
            (rank(connection->phase) == rank(chosen->phase) && connection->since < chosen->since);
        if (better) chosen = connection.get();
    }
    if (!chosen) return false;
    close(*chosen);
    return true;
}

void Reception::arm(const Connection& connection, int operation) {
    epoll_event event{};
    // One-shot: after an event the socket stays silent until armed again, so the loop gets nothing
    // for a connection that a worker holds.
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = connection.id;
    epoll_ctl(epoll_, operation, connection.fd, &event);
}

void Reception::refuseOversized(Connection& connection) {
    answerAndForget(connection.fd, 431, "Request Header Fields Too Large", "Request headers too large.");
    // The client may still be sending; reading on a while lets the answer arrive instead of a reset.
    ::shutdown(connection.fd, SHUT_WR);
    // The unread headers are of no more use, and swapping releases their memory where clear()
    // might keep it.
    std::string().swap(connection.received);
    connection.phase = Phase::Closing;
    connection.since = connection.lastByte = Clock::now();
    arm(connection, EPOLL_CTL_MOD);
}

// Needs mutex_ held. Erasing the entry destroys the connection, so the caller's reference is dead
// on return.
void Reception::close(Connection& connection) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    auto count = perAddress_.find(connection.peer.remoteIp);
    if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
    connections_.erase(connection.id);
}

}  // namespace devserver
