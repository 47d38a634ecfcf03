/*
 * Delays password guessing by keeping a failure record per key in one map. Callers ask
 * waitBeforeTry first, then report the outcome through failed or succeeded. All three take mutex_,
 * while count and forgetOld rely on their caller already holding it.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace devserver {
namespace {

// Failures older than this are forgotten, and so is the key.
constexpr auto kMemory = std::chrono::minutes(15);
// An address may fail this many times the allowance over all its accounts together.
constexpr int kAddressFactor = 4;
constexpr std::size_t kMostRecords = 100'000;

std::string pairKey(const LoginAttempt& attempt) { return "pair " + attempt.address + " " + attempt.account; }
std::string addressKey(const LoginAttempt& attempt) { return "address " + attempt.address; }
std::string accountKey(const LoginAttempt& attempt) { return "account " + attempt.account; }
std::string deviceKey(const LoginAttempt& attempt) {
    return "device " + attempt.account + " " + attempt.device;
}

}  // namespace

std::vector<std::pair<std::string, int>> LoginThrottle::keysOf(const LoginAttempt& attempt) const {
    // A known device is neither checked nor counted on the shared keys, so failures made elsewhere
    // cannot delay it.
    if (attempt.knownDevice) return {{deviceKey(attempt), allowed_}};
    return {{pairKey(attempt), allowed_},
            {addressKey(attempt), allowed_ * kAddressFactor},
            {accountKey(attempt), accountAllowed_}};
}

std::optional<int> LoginThrottle::waitBeforeTry(const LoginAttempt& attempt, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Clock::time_point until = now;
    for (const auto& [key, allowed] : keysOf(attempt)) {
        auto found = records_.find(key);
        if (found != records_.end()) until = std::max(until, found->second.blockedUntil);
    }
    if (until <= now) return std::nullopt;
    // Rounded up, so that a caller who waits as told is not early: 1.2 s left is reported as 2.
    auto left = std::chrono::ceil<std::chrono::seconds>(until - now).count();
    return static_cast<int>(std::max<std::int64_t>(1, left));
}

void LoginThrottle::failed(const LoginAttempt& attempt, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    forgetOld(now);
    for (const auto& [key, allowed] : keysOf(attempt)) count(key, allowed, now);
}

void LoginThrottle::succeeded(const LoginAttempt& attempt) {
    std::lock_guard lock(mutex_);
    for (const std::string& key : {pairKey(attempt), accountKey(attempt), deviceKey(attempt)})
        records_.erase(key);
}

void LoginThrottle::count(const std::string& key, int allowed, Clock::time_point now) {
    Record& record = records_[key];
    // forgetOld sweeps only a full map, so a stale record can still be here and has to restart
    // from zero.
    if (record.failures > 0 && now - record.last > kMemory) record = Record{};
    ++record.failures;
    record.last = now;
    int over = record.failures - allowed;
    if (over <= 0) return;
    // With 5 allowed, the 6th failure waits 1 s, the 7th 2 s and the 8th 4 s. From 31 over, the
    // shift would no longer fit an int, so the longest wait is taken directly.
    int wait = over >= 31 ? longestWait_ : std::min(longestWait_, 1 << (over - 1));
    record.blockedUntil = now + std::chrono::seconds(wait);
}

void LoginThrottle::forgetOld(Clock::time_point now) {
    if (records_.size() < kMostRecords) return;
    std::erase_if(records_, [&](const auto& entry) { return now - entry.second.last > kMemory; });
    // Past the bound even with old records gone, start afresh rather than grow without limit.
    if (records_.size() >= kMostRecords) records_.clear();
}

}  // namespace devserver
