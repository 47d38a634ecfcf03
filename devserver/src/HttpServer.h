#pragma once

#include <httplib.h>

#include "Reception.h"

namespace devserver {

/// The HTTP library's routing and answers, with its accepted connections held by a Reception instead of
/// a thread each.
class HttpServer : public httplib::Server {
  public:
    explicit HttpServer(Reception::Limits limits);

  private:
    bool process_and_close_socket(int sock) override;

    Reception reception_;
};

}  // namespace devserver
