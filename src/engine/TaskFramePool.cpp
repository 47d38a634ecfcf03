#include "engine/TaskFramePool.h"

#include <array>
#include <new>
#include <utility>

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClassCount = 32;  // frames up to 2 KiB
/// Free blocks kept per size class; beyond it, released blocks go back to the heap.
constexpr std::size_t kKeptPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
std::size_t bytesOf(std::size_t sizeClass) { return (sizeClass + 1) * kGranule; }

struct FreeLists {
    std::array<FreeBlock*, kClassCount> heads{};
    std::array<std::size_t, kClassCount> lengths{};
    ~FreeLists();
};

// Plain data, so still readable by frames released during thread exit, after the lists have gone.
thread_local bool listsGone = false;
thread_local FreeLists lists;

FreeLists::~FreeLists() {
    for (FreeBlock*& head : heads) {
        while (head) ::operator delete(std::exchange(head, head->next));
    }
    listsGone = true;
}

}  // namespace

void* TaskFramePool::allocate(std::size_t size) {
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= kClassCount || listsGone) return ::operator new(size);
    if (FreeBlock* block = lists.heads[sizeClass]) {
        lists.heads[sizeClass] = block->next;
        --lists.lengths[sizeClass];
        return block;
    }
    return ::operator new(bytesOf(sizeClass));
}

void TaskFramePool::release(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= kClassCount || listsGone || lists.lengths[sizeClass] >= kKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    lists.heads[sizeClass] = ::new (frame) FreeBlock{lists.heads[sizeClass]};
    ++lists.lengths[sizeClass];
}

}  // namespace engine::detail
