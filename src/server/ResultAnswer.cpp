/*
 * Sorts the answers to a submitted result into closed, refused for good, and neither. In the last
 * case both functions say no, and the result stays pending.
 */
#include "server/ResultAnswer.h"

#include "server/ServerEnvelope.h"

namespace ResultAnswer {

std::optional<int> closedStatus(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();
    const auto status = ServerEnvelope::integer(data.member("status"));
    if (!data.member("score_id").exists() || !status || (*status != 2 && *status != 3)) return std::nullopt;
    return *status;
}

bool refusedForGood(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.has("type")) return false;
    const auto code = answer.errorCode();
    // Codes are compared as text: a JSON number 661 reads as no code and does not match.
    if (code == "661") return true;
    for (std::string_view refusal : kRefusalCodes) {
        if (code == refusal) return true;
    }
    return false;
}

}  // namespace ResultAnswer
