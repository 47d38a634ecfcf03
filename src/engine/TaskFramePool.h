#pragma once

#include <cstddef>

namespace engine::detail {

/// Memory for coroutine frames of tasks, recycled per thread by size, so that a task started again and
/// again (every frame, say) allocates only the first time. Frames beyond the largest size class come from
/// the heap each time.
class TaskFramePool {
  public:
    static void* allocate(std::size_t size);
    static void release(void* frame, std::size_t size) noexcept;
};

}  // namespace engine::detail
