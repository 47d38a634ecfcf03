#pragma once

#include <stdexcept>

/// A driver command that cannot be carried out; its message becomes the answer's "error".
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
