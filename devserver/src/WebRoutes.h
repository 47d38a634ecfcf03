#pragma once

#include <httplib.h>

#include "Gateway.h"

namespace devserver {

/// The web site: its root page, the ad API with its pictures, and the e-mail verification.
class WebRoutes {
  public:
    static void install(httplib::Server& server, Gateway& gateway, Services& services);
};

}  // namespace devserver
