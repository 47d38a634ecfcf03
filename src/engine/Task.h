#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "engine/TaskFramePool.h"
#include "engine/Time.h"

namespace engine {

/// What a suspended task waits for. Every wait lasts at least until the next frame.
struct TaskWait {
    enum class Kind { NextFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    double resumeAt = 0.0;            ///< scaled game time, for Seconds
    std::function<bool()> predicate;  ///< for Until
};

/// The scheduler's record of one running task (a root coroutine and whatever it awaits).
struct TaskState {
    const Time* time = nullptr;
    std::coroutine_handle<> leaf;  ///< the innermost coroutine, the one to resume
    TaskWait wait;
    std::int64_t waitFrame = 0;  ///< frame in which the task last suspended
    bool finished = false;
    std::exception_ptr failure;  ///< an exception that escaped the root coroutine
};

namespace detail {

struct TaskPromiseBase {
    TaskState* state = nullptr;
    std::coroutine_handle<> continuation;  ///< the coroutine awaiting this one, if any
    std::exception_ptr exception;

    static void* operator new(std::size_t size) { return TaskFramePool::allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        TaskFramePool::release(frame, size);
    }

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            TaskPromiseBase& promise = done.promise();
            if (promise.continuation) return promise.continuation;
            if (promise.state) {
                promise.state->finished = true;
                promise.state->failure = promise.exception;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    void suspendOn(std::coroutine_handle<> self, TaskWait wait) {
        if (wait.kind == TaskWait::Kind::Seconds) wait.resumeAt += state->time->time;
        state->leaf = self;
        state->wait = std::move(wait);
        state->waitFrame = state->time->frameCount;
    }
};

template <typename T>
struct TaskPromiseValue : TaskPromiseBase {
    std::optional<T> value;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T take() { return std::move(*value); }
};

template <>
struct TaskPromiseValue<void> : TaskPromiseBase {
    void return_void() noexcept {}
    void take() {}
};

}  // namespace detail

/// A step-wise task: a coroutine run by the engine once per frame. A task owns its coroutine frame;
/// destroying the task destroys the frame and everything it awaits. `co_await` on a task runs it at once
/// and continues when it finishes, in the same frame if it never waits.
template <typename T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::TaskPromiseValue<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    Handle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            return child;
        }
        T await_resume() {
            if (child.promise().exception) std::rethrow_exception(child.promise().exception);
            return child.promise().take();
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {

struct WaitAwaiter {
    TaskWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
        self.promise().suspendOn(self, std::move(wait));
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

/// Resume in the next frame.
inline detail::WaitAwaiter nextFrame() { return {TaskWait{TaskWait::Kind::NextFrame, 0.0, {}}}; }

/// Resume once `duration` seconds of scaled game time have passed (never while the time scale is 0).
inline detail::WaitAwaiter seconds(double duration) {
    return {TaskWait{TaskWait::Kind::Seconds, duration, {}}};
}

/// Resume in the first frame in which `predicate` holds; does not wait when it holds already.
inline detail::WaitAwaiter until(std::function<bool()> predicate) {
    const bool holds = predicate();
    return {TaskWait{TaskWait::Kind::Until, 0.0, std::move(predicate)}, holds};
}

}  // namespace engine
