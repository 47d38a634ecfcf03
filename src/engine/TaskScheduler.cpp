/*
 * Runs a new task at once up to its first wait, then resumes it from the per-frame pass when that
 * wait is over. A record keeps its heap address for the whole run, because the coroutine's promise
 * points to the state inside it. Stopping marks the record and destroys its coroutine, but the
 * record leaves the list only at the end of a resume pass, when it becomes a spare for later
 * starts.
 */
#include "engine/TaskScheduler.h"

#include <algorithm>

namespace engine {

TaskScheduler::~TaskScheduler() = default;

TaskHandle TaskScheduler::start(Component& owner, Task<> task) {
    // An empty or already finished task gets the default handle and no record.
    if (task.done()) return {};
    std::unique_ptr<Record> record;
    if (spare_.empty()) {
        record = std::make_unique<Record>();
    } else {
        record = std::move(spare_.back());
        spare_.pop_back();
        *record = Record();
    }
    // Ids start at 1 and grow with each start, so a handle kept from an ended task does not match
    // the record's next use.
    record->handle = TaskHandle{nextId_++};
    record->owner = &owner;
    record->state.time = &time_;
    record->state.leaf = task.handle();
    record->task = std::move(task);
    // Must be set before the first resume: a wait reads the clock through this state, and the root
    // coroutine reports its end and failure there.
    record->task.handle().promise().state = &record->state;
    Record& started = *record;
    records_.push_back(std::move(record));
    resume(started);
    return started.handle;
}

void TaskScheduler::resume(Record& record) {
    // While this flag is set, `stop` only marks the record, since a running coroutine must not be
    // destroyed; the check after the resume destroys it.
    record.resuming = true;
    record.state.leaf.resume();
    record.resuming = false;
    if (record.state.failure && failureSink_) {
        failureSink_(record.state.failure);
        record.state.failure = nullptr;
    }
    if (record.stopRequested || record.state.finished) {
        // A finished task is marked like a stopped one, so that lookups skip it and the next pass
        // collects it.
        record.stopRequested = true;
        record.task = Task<>();
    }
}

TaskScheduler::Record* TaskScheduler::find(TaskHandle handle) const {
    for (const auto& record : records_) {
        if (record->handle == handle && !record->stopRequested) return record.get();
    }
    return nullptr;
}

void TaskScheduler::stop(TaskHandle handle) {
    if (Record* record = find(handle)) {
        record->stopRequested = true;
        if (!record->resuming) record->task = Task<>();
    }
}

void TaskScheduler::stopAll(const Component& owner) {
    for (const auto& record : records_) {
        if (record->owner == &owner && !record->stopRequested) stop(record->handle);
    }
}

bool TaskScheduler::isRunning(TaskHandle handle) const { return find(handle) != nullptr; }

std::size_t TaskScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->stopRequested; }));
}

bool TaskScheduler::waitIsOver(const Record& record) const {
    const TaskState& state = record.state;
    // A task that suspends in frame 10 resumes in frame 11 at the earliest, even after a wait of 0
    // seconds.
    if (time_.frameCount <= state.waitFrame) return false;
    switch (state.wait.kind) {
        case TaskWait::Kind::NextFrame:
            return true;
        case TaskWait::Kind::Seconds:
            return time_.time >= state.wait.resumeAt;
        case TaskWait::Kind::Until:
            return state.wait.predicate();
    }
    return false;
}

void TaskScheduler::resumeReady() {
    // Records are stable (owned by pointer); tasks started meanwhile sit past `count` until next frame.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& record = *records_[i];
        if (record.stopRequested || !waitIsOver(record)) continue;
        resume(record);
    }
    // Ended records (their tasks already destroyed) are kept for reuse, so that steady starts allocate
    // nothing.
    auto kept = records_.begin();
    for (auto& record : records_) {
        if (record->stopRequested && !record->resuming)
            spare_.push_back(std::move(record));
        else
            *kept++ = std::move(record);
    }
    records_.erase(kept, records_.end());
}

}  // namespace engine
