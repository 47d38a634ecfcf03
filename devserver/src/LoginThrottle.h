#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

/// Who is trying to log in: the account (or the unknown name) asked for, the caller's address and device,
/// and whether that device is the one the account last logged in on.
struct LoginAttempt {
    std::string account;
    std::string address;
    std::string device;
    bool knownDevice = false;
};

/// Slows down guessing passwords. Failures are counted per (account, address), per address over all
/// accounts and per account over all addresses; past its allowance a key must wait before the next try,
/// 1 s doubling up to the longest wait. The device an account last logged in on is counted on a key of its
/// own, so guessing from elsewhere, even from the owner's own address, never locks that device out.
class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    LoginThrottle(int failuresAllowed, int accountFailuresAllowed, int longestWaitSeconds)
        : allowed_(failuresAllowed),
          accountAllowed_(accountFailuresAllowed),
          longestWait_(longestWaitSeconds) {}

    /// Seconds the caller still has to wait before this login is tried, or nothing when it may be tried now.
    std::optional<int> waitBeforeTry(const LoginAttempt& attempt, Clock::time_point now = Clock::now());
    void failed(const LoginAttempt& attempt, Clock::time_point now = Clock::now());
    /// The right password clears the account's counts; the address's count over all accounts is kept.
    void succeeded(const LoginAttempt& attempt);

  private:
    struct Record {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };

    /// The keys an attempt is checked and counted on, each with its allowance.
    std::vector<std::pair<std::string, int>> keysOf(const LoginAttempt& attempt) const;
    void count(const std::string& key, int allowed, Clock::time_point now);
    void forgetOld(Clock::time_point now);

    const int allowed_;
    const int accountAllowed_;
    const int longestWait_;
    std::mutex mutex_;
    std::map<std::string, Record> records_;
};

}  // namespace devserver
