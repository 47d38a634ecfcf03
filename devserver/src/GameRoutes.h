#pragma once

#include <httplib.h>

#include "Gateway.h"

namespace devserver {

/// The game server's API: POST /game/api/<endpoint>.
class GameRoutes {
  public:
    static void install(httplib::Server& server, Gateway& gateway, Services& services);
};

}  // namespace devserver
