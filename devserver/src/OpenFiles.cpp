#include "OpenFiles.h"

#include <sys/resource.h>

#include <algorithm>

namespace devserver {
namespace {

// Files other than connections: the database and its journal, standard streams, the listening socket,
// the waits on connections, and what the checks of dropped connections open.
constexpr rlim_t kOtherFiles = 64;

}  // namespace

std::size_t OpenFiles::roomForConnections(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    const rlim_t needed = static_cast<rlim_t>(wanted) + kOtherFiles;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY) return wanted;
    return limit.rlim_cur > kOtherFiles ? std::min<std::size_t>(wanted, limit.rlim_cur - kOtherFiles) : 1;
}

}  // namespace devserver
