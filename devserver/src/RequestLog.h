#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Answer.h"

namespace devserver {

/// What a request to the public routes carried, kept in memory for the admin surface. Passwords and
/// tokens never enter it: password fields are replaced and only the presence of a token is noted.
struct RequestEntry {
    std::int64_t seq = 0;
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string authorization;  // "absent", "bearer" or "other"
    std::optional<std::int64_t> tokenCustomerId;
    std::optional<std::string> accept;
    std::optional<std::string> contentType;
    int status = 0;
    std::string fault;  // what was done to the answer, empty for nothing
};

class RequestLog {
  public:
    static constexpr std::size_t kCapacity = 2000;

    /// Stores the entry with its sequence number, dropping the oldest past the capacity.
    void add(RequestEntry entry);
    /// Entries after `since`, only those of `path` when given.
    Json list(const std::optional<std::string>& path, std::int64_t since) const;
    void clear();

    /// The path as it may be kept: the secret part of a verification link is hidden.
    static std::string safePath(const std::string& path);
    /// The field value as it may be kept.
    static std::string safeValue(const std::string& name, const std::string& value);

  private:
    mutable std::mutex mutex_;
    std::deque<RequestEntry> entries_;
    std::int64_t nextSeq_ = 1;
};

}  // namespace devserver
