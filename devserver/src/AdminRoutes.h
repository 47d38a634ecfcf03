#pragma once

#include <httplib.h>

#include "Services.h"

namespace devserver {

/// The admin surface under /admin/: JSON in and out, for tests and development, loopback callers only.
class AdminRoutes {
  public:
    static void install(httplib::Server& server, Services& services);
};

}  // namespace devserver
