#include "LoginThrottle.h"

#include <algorithm>

namespace devserver {
namespace {

// Failures older than this are forgotten, and so is the key.
constexpr auto kMemory = std::chrono::minutes(15);
// An address may fail this many times the allowance over all its accounts together.
constexpr int kAddressFactor = 4;
constexpr std::size_t kMostRecords = 100'000;

std::string pairKey(const std::string& account, const std::string& address) {
    return "pair " + address + " " + account;
}
std::string addressKey(const std::string& address) { return "address " + address; }

}  // namespace

std::optional<int> LoginThrottle::waitBeforeTry(const std::string& account, const std::string& address,
                                                Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Clock::time_point until = now;
    for (const std::string& key : {pairKey(account, address), addressKey(address)}) {
        auto found = records_.find(key);
        if (found != records_.end()) until = std::max(until, found->second.blockedUntil);
    }
    if (until <= now) return std::nullopt;
    auto left = std::chrono::ceil<std::chrono::seconds>(until - now).count();
    return static_cast<int>(std::max<std::int64_t>(1, left));
}

void LoginThrottle::failed(const std::string& account, const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    forgetOld(now);
    count(pairKey(account, address), allowed_, now);
    count(addressKey(address), allowed_ * kAddressFactor, now);
}

void LoginThrottle::succeeded(const std::string& account, const std::string& address) {
    std::lock_guard lock(mutex_);
    records_.erase(pairKey(account, address));
}

void LoginThrottle::count(const std::string& key, int allowed, Clock::time_point now) {
    Record& record = records_[key];
    if (record.failures > 0 && now - record.last > kMemory) record = Record{};
    ++record.failures;
    record.last = now;
    int over = record.failures - allowed;
    if (over <= 0) return;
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
