#include "ConnectionThreads.h"

#include <chrono>
#include <thread>

namespace devserver {
namespace {

// How long a thread with nothing to do waits for the next connection before it ends.
constexpr auto kIdleLife = std::chrono::seconds(30);

}  // namespace

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> connection) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queued_.push_back(std::move(connection));
    // Each waiting thread takes one connection; any more than they can take get a thread of their own.
    if (queued_.size() > waiting_ && threads_ < maxThreads_) {
        ++threads_;
        std::thread([this] { work(); }).detach();
    } else {
        wake_.notify_one();
    }
}

void ConnectionThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queued_.empty()) {
            std::function<void()> connection = std::move(queued_.front());
            queued_.pop_front();
            lock.unlock();
            connection();
            connection = nullptr;
            lock.lock();
            continue;
        }
        if (stopping_) break;
        ++waiting_;
        const bool woken = wake_.wait_for(lock, kIdleLife, [this] { return !queued_.empty() || stopping_; });
        --waiting_;
        if (!woken) break;
    }
    --threads_;
    // Notified under the lock: shutdown() may destroy this object as soon as it sees no thread left.
    if (threads_ == 0) allEnded_.notify_all();
}

void ConnectionThreads::shutdown() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    allEnded_.wait(lock, [this] { return threads_ == 0; });
}

}  // namespace devserver
