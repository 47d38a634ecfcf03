#include "HttpServer.h"

namespace devserver {
namespace {

// Handing an accepted socket over takes no time, so it is done on the thread that accepted it.
class HandOverAtOnce : public httplib::TaskQueue {
  public:
    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override {}
};

}  // namespace

HttpServer::HttpServer(Reception::Limits limits)
    : reception_(limits, [this](httplib::Stream& stream, bool last, bool& closed) {
          return process_request(stream, last, closed, nullptr);
      }) {
    new_task_queue = [] { return new HandOverAtOnce; };
    // What the answers announce to kept-alive clients.
    set_keep_alive_timeout(Reception::kIdleSeconds);
    set_keep_alive_max_count(Reception::kKeptAliveRequests);
}

bool HttpServer::process_and_close_socket(int sock) {
    reception_.admit(sock);
    return true;
}

}  // namespace devserver
