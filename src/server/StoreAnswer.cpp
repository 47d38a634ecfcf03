/*
 * Turns a response body into coins and items or nothing: the type, a balance that reads both as
 * number and as text, and the array check must all hold.
 */
#include "server/StoreAnswer.h"

std::optional<StoreAnswer> StoreAnswer::read(std::string_view body) {
    ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();
    const auto coins = ServerEnvelope::decimalText(data.member("coin_balance"));
    auto coinText = ServerEnvelope::text(data.member("coin_balance"));
    if (!coins || !coinText || !data.member("items").isArray()) return std::nullopt;
    return StoreAnswer(std::move(answer), *coins, std::move(*coinText));
}
