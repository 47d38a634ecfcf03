#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace devserver {

/// Serves each connection that has a whole request in hand on a thread of its own, so that a slow handler
/// never keeps another request waiting. Threads that finish wait a while for the next connection instead
/// of ending, so a request rarely pays for a new thread. Past `maxThreads` connections at once, further
/// connections wait in order for one to finish.
class ConnectionThreads final : public httplib::TaskQueue {
  public:
    explicit ConnectionThreads(std::size_t maxThreads) : maxThreads_(maxThreads) {}
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> connection) override;
    /// Serves what is queued, then waits until every thread has ended; later connections are dropped.
    void shutdown() override;

  private:
    void work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable allEnded_;
    std::deque<std::function<void()>> queued_;
    std::size_t threads_ = 0;
    std::size_t waiting_ = 0;  // threads blocked waiting for a connection
    bool stopping_ = false;
};

}  // namespace devserver
