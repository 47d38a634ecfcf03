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

bool recordGone(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    return answer.has("type") && answer.errorCode() == "661";
}

}  // namespace ResultAnswer
