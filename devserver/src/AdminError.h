#pragma once

#include <stdexcept>
#include <string>

namespace devserver {

/// A refused admin request: its HTTP status and the reason, answered as {"error": reason}.
class AdminError : public std::runtime_error {
  public:
    AdminError(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

}  // namespace devserver
