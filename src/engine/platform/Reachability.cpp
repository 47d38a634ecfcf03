/*
 * Answers from the override while one is set; otherwise walks the system's interface list afresh
 * on each call, so no result is cached.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

bool Reachability::reachable() const { return override_ ? *override_ : anyNonLoopbackInterfaceUp(); }

bool Reachability::anyNonLoopbackInterfaceUp() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // An entry can come without an address and then does not count.
        up = entry->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(interfaces);
    return up;
}

}  // namespace engine
