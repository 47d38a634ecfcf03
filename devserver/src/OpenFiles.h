#pragma once

#include <cstddef>

namespace devserver {

/// The process's allowance of open files, which bounds how many connections it can hold.
class OpenFiles {
  public:
    /// Raises the soft limit as far as the hard one allows and answers how many of at most `wanted`
    /// connections fit under it beside the database, the log and the listening socket.
    static std::size_t roomForConnections(std::size_t wanted);
};

}  // namespace devserver
