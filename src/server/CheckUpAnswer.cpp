/*
 * Reads a check-up body into typed values, giving up the whole answer when a required value fails
 * but only the level when one of the level's values fails.
 */
#include "server/CheckUpAnswer.h"

#include "server/ServerEnvelope.h"

std::optional<CheckUpAnswer> CheckUpAnswer::read(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();
    const auto attempts = ServerEnvelope::integer(data.member("attempts_left"));
    const auto coins = ServerEnvelope::decimalText(data.member("coin_balance"));
    if (!attempts || !coins) return std::nullopt;

    CheckUpAnswer values{*attempts, *coins, std::nullopt};
    auto name = ServerEnvelope::text(data.member("level_name"));
    const auto id = ServerEnvelope::id(data.member("level_id"));
    const auto rating = ServerEnvelope::integer(data.member("rating"));
    // With a name and an id but no valid rating, level stays empty while attempts and coins still
    // count.
    if (name && id && rating) values.level = Level{std::move(*name), *id, *rating};
    return values;
}
