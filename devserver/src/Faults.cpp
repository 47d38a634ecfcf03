/*
 * Keeps injected faults in the order they were added and hands them out to requests. A fault
 * enters through add, which checks the whole JSON description before it touches the list; take
 * then gives a request the first fault that matches its path and counts its uses down, removing it
 * at zero. One mutex guards the list wherever it is read or changed, so two threads cannot both
 * spend the same last use.
 */
#include "Faults.h"

#include <algorithm>
#include <iterator>

#include "AdminError.h"
#include "AdminInput.h"

namespace devserver {
namespace {

struct DamageName {
    Fault::Damage damage;
    const char* name;
};

constexpr DamageName kDamageNames[] = {
    {Fault::Damage::None, "none"},
    {Fault::Damage::Malformed, "malformed"},
    {Fault::Damage::Truncated, "truncated"},
    {Fault::Damage::Drop, "drop"},
};

}  // namespace

const char* Fault::damageName(Damage damage) {
    for (const auto& entry : kDamageNames) {
        if (entry.damage == damage) return entry.name;
    }
    return "none";
}

bool Fault::matches(const std::string& requestPath) const {
    if (!path.empty() && path.back() == '*')
        return requestPath.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
    return requestPath == path;
}

Json Fault::describe() const {
    Json out = {{"path", path}, {"delay_ms", delayMs}};
    out["status"] = orNull(status);
    out["body"] = orNull(body);
    out["damage"] = damageName(damage);
    out["handle"] = handle;
    out["sticky"] = remaining < 0;
    out["remaining"] = remaining < 0 ? Json(nullptr) : Json(remaining);
    return out;
}

Json Faults::add(const Json& spec) {
    AdminInput input(spec);
    input.allowOnly({"path", "delay_ms", "status", "body", "damage", "handle", "times", "sticky"});
    Fault fault;
    auto path = input.text("path");
    if (!path || path->empty() || (*path)[0] != '/') throw AdminError(400, "path must start with /");
    // A prefix test, so it covers the paths below /admin as well.
    if (path->rfind("/admin", 0) == 0) throw AdminError(400, "the admin surface takes no faults");
    fault.path = *path;
    fault.delayMs = static_cast<int>(input.integer("delay_ms", 0, 120'000).value_or(0));
    if (auto status = input.integer("status", 100, 599)) fault.status = static_cast<int>(*status);
    fault.body = input.text("body");
    if (auto damage = input.text("damage")) {
        const auto* named = std::find_if(std::begin(kDamageNames), std::end(kDamageNames),
                                         [&](const DamageName& entry) { return *damage == entry.name; });
        if (named == std::end(kDamageNames))
            throw AdminError(400, "damage is one of malformed, truncated, drop, none");
        fault.damage = named->damage;
    }
    // A replaced answer means the endpoint's own work is usually not wanted either.
    fault.handle = input.boolean("handle").value_or(!fault.status && !fault.body);
    // A fault without "times" serves one request. A true "sticky" on the next line wins over it,
    // because -1 is never counted down in take.
    fault.remaining = static_cast<int>(input.integer("times", 1, 1'000'000).value_or(1));
    if (input.boolean("sticky").value_or(false)) fault.remaining = -1;
    // "handle" alone does not count as an effect, nor do a zero delay or damage "none".
    if (fault.delayMs == 0 && !fault.status && !fault.body && fault.damage == Fault::Damage::None) {
        throw AdminError(400, "a fault needs delay_ms, status, body or damage");
    }
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
    return fault.describe();
}

std::optional<Fault> Faults::take(const std::string& requestPath) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->matches(requestPath)) continue;
        // Copied before the count goes down, as erase would leave the iterator invalid. With three
        // uses left the caller's copy still says 3 while the stored fault says 2.
        Fault fault = *it;
        if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

Json Faults::list() const {
    std::lock_guard lock(mutex_);
    Json out = Json::array();
    for (const auto& fault : faults_) out.push_back(fault.describe());
    return out;
}

int Faults::clear(const std::optional<std::string>& path) {
    std::lock_guard lock(mutex_);
    auto before = faults_.size();
    if (!path) {
        faults_.clear();
    } else {
        std::erase_if(faults_, [&](const Fault& fault) { return fault.path == *path; });
    }
    return static_cast<int>(before - faults_.size());
}

}  // namespace devserver
