#pragma once

#include <httplib.h>

namespace devserver {

/// Closes the connection a request came on, so that the client gets no answer at all. The HTTP library
/// does not hand its sockets to handlers, so the socket is found by the request's two port numbers.
class ConnectionDropper {
  public:
    /// True when the connection was found and shut down.
    static bool drop(const httplib::Request& request);
};

}  // namespace devserver
