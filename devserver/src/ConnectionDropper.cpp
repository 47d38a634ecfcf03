/*
 * Walks the process's open descriptors under /proc/self/fd, a Linux facility, until one is a
 * socket with the request's local and remote ports, then shuts it down.
 */
#include "ConnectionDropper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace devserver {
namespace {

// Ports are stored in network byte order, hence ntohs; -1 marks an address family without ports.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

bool isConnection(int fd, int localPort, int remotePort) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    sockaddr_storage local{}, remote{};
    socklen_t localSize = sizeof local, remoteSize = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return false;
    // A listening socket has the same local port but no peer, so this call fails and it is passed
    // over.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) return false;
    return portOf(local) == localPort && portOf(remote) == remotePort;
}

}  // namespace

bool ConnectionDropper::drop(const httplib::Request& request) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = std::atoi(entry.path().filename().c_str());
        if (isConnection(fd, request.local_port, request.remote_port)) {
            // Nothing more can be sent on it; with no lingering, the library's own close then resets it.
            linger reset{1, 0};
            // Must come before the library closes the socket. The descriptor is not closed here,
            // because the library would then close its number a second time.
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

}  // namespace devserver
