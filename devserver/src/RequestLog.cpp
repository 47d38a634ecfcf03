/*
 * Keeps the latest requests in memory and lists them as JSON, with one mutex guarding the entries
 * and the numbering. `add` stores what it is given, so redaction through `safePath` and
 * `safeValue` has to come before it.
 */
#include "RequestLog.h"

namespace devserver {

void RequestLog::add(RequestEntry entry) {
    std::lock_guard lock(mutex_);
    // Numbering under the lock keeps the deque in ascending order. The 2001st entry pushes out
    // number 1.
    entry.seq = nextSeq_++;
    entries_.push_back(std::move(entry));
    if (entries_.size() > kCapacity) entries_.pop_front();
}

Json RequestLog::list(const std::optional<std::string>& path, std::int64_t since) const {
    std::lock_guard lock(mutex_);
    Json out = Json::array();
    for (const auto& entry : entries_) {
        // `since` is exclusive: passing the last number seen yields just newer entries, and 0
        // yields all that are kept.
        if (entry.seq <= since || (path && entry.path != *path)) continue;
        Json fields = Json::array();
        for (const auto& [name, value] : entry.fields) fields.push_back({name, value});
        out.push_back({{"seq", entry.seq},
                       {"method", entry.method},
                       {"path", entry.path},
                       {"fields", fields},
                       {"authorization", entry.authorization},
                       {"token_customer_id", orNull(entry.tokenCustomerId)},
                       {"accept", orNull(entry.accept)},
                       {"content_type", orNull(entry.contentType)},
                       {"status", entry.status},
                       {"fault", entry.fault}});
    }
    return out;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    // Numbering continues after a clear, so a reader's old `since` still works.
    entries_.clear();
}

std::string RequestLog::safePath(const std::string& path) {
    static const std::string kVerify = "/web/verify/";
    if (path.rfind(kVerify, 0) == 0 && path.size() > kVerify.size()) return kVerify + "<redacted>";
    return path;
}

std::string RequestLog::safeValue(const std::string& name, const std::string& value) {
    if (name.find("password") != std::string::npos || name.find("token") != std::string::npos) {
        // An empty value stays empty, which shows that the field was sent blank.
        return value.empty() ? value : "<redacted>";
    }
    return value;
}

}  // namespace devserver
