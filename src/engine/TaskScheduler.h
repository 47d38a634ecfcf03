#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Task.h"

namespace engine {

class Component;

/// Identifies a running task; a default handle names none.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

/// Runs step-wise tasks: each starts at once up to its first wait and is resumed at most once per frame.
/// Tasks belong to a component; stopping a task destroys its coroutine frames (a task that stops itself
/// is destroyed as soon as it suspends).
class TaskScheduler {
  public:
    using FailureSink = std::function<void(const std::exception_ptr&)>;

    explicit TaskScheduler(const Time& time) : time_(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Called with an exception that escaped a task; the task ends there.
    void setFailureSink(FailureSink sink) { failureSink_ = std::move(sink); }

    TaskHandle start(Component& owner, Task<> task);
    void stop(TaskHandle handle);
    void stopAll(const Component& owner);
    bool isRunning(TaskHandle handle) const;
    std::size_t runningCount() const;

    /// Resumes every task whose wait is over; tasks started during this call wait for the next frame.
    void resumeReady();

  private:
    struct Record {
        TaskHandle handle;
        const Component* owner = nullptr;
        Task<> task;
        TaskState state;
        bool resuming = false;
        bool stopRequested = false;
    };
    bool waitIsOver(const Record& record) const;
    void resume(Record& record);
    Record* find(TaskHandle handle) const;

    const Time& time_;
    std::vector<std::unique_ptr<Record>> records_;
    std::vector<std::unique_ptr<Record>> spare_;  ///< ended records, reused by later starts
    std::uint64_t nextId_ = 1;
    FailureSink failureSink_;
};

}  // namespace engine
