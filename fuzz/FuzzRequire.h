#pragma once

/// Stops the fuzzer on the spot, keeping the input, when a property of the code under test fails.
inline void require(bool condition) {
    if (!condition) __builtin_trap();
}
