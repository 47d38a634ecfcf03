#pragma once

// Counts every call of the global operator new of the program. Include it in exactly one source file of
// a program: it replaces the global operator new and delete.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_counter {

inline std::size_t count = 0;

}  // namespace allocation_counter

// Kept out of line: inlined into a caller, GCC takes the malloc() and free() for a mismatch with the
// new and delete it sees there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocation_counter::count;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
