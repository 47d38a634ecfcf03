#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

/// Slows down guessing passwords. Failures are counted per (account, address) and per address over all
/// accounts; past the allowance a key must wait before its next try, 1 s doubling up to the longest wait.
/// Keys never include the account alone, so someone guessing from elsewhere cannot lock the owner out.
class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(int failuresAllowed, int longestWaitSeconds)
        : allowed_(failuresAllowed), longestWait_(longestWaitSeconds) {}

    /// Seconds the caller still has to wait before a login for `account` from `address` is tried, or
    /// nothing when it may be tried now.
    std::optional<int> waitBeforeTry(const std::string& account, const std::string& address,
                                     Clock::time_point now = Clock::now());
    void failed(const std::string& account, const std::string& address, Clock::time_point now = Clock::now());
    /// The right password clears this pair's count; the address's count over all accounts is kept.
    void succeeded(const std::string& account, const std::string& address);

  private:
    struct Record {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };

    void count(const std::string& key, int allowed, Clock::time_point now);
    void forgetOld(Clock::time_point now);

    const int allowed_;
    const int longestWait_;
    std::mutex mutex_;
    std::map<std::string, Record> records_;
};

}  // namespace devserver
