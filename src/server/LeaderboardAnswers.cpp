/*
 * Turns the bodies of the level catalogue and leaderboard answers into typed values. Both readers
 * first go through ServerEnvelope and give nullopt unless the type is "success" and "data" is
 * there. After that a bad part costs only itself: an unusable level or row is skipped, and an
 * unusable current level or best time stays unset. The helpers in the unnamed namespace are all or
 * nothing, so no half-filled time, level or row leaves them.
 */
#include "server/LeaderboardAnswers.h"

#include "server/ServerEnvelope.h"

namespace {

// The checks ask whether each part was read, not whether it is non-zero, so 0 hours is a valid
// part while a missing one rejects the whole time.
std::optional<LeaderboardAnswer::Time> timeOf(engine::JsonValue value) {
    const auto hours = ServerEnvelope::integer(value.member("hours"));
    const auto minutes = ServerEnvelope::integer(value.member("minutes"));
    const auto seconds = ServerEnvelope::integer(value.member("seconds"));
    const auto milliseconds = ServerEnvelope::integer(value.member("milliseconds"));
    if (!hours || !minutes || !seconds || !milliseconds) return std::nullopt;
    return LeaderboardAnswer::Time{*hours, *minutes, *seconds, *milliseconds};
}

// The id must be at least 1, but the rating may be any 32-bit integer, 0 included.
std::optional<LeaderboardAnswer::Level> levelOf(engine::JsonValue value) {
    auto name = ServerEnvelope::text(value.member("level_name"));
    const auto id = ServerEnvelope::id(value.member("level_id"));
    const auto rating = ServerEnvelope::integer(value.member("rating"));
    if (!name || !id || !rating) return std::nullopt;
    return LeaderboardAnswer::Level{std::move(*name), *id, *rating};
}

std::optional<leaderboardData> rowOf(engine::JsonValue value) {
    auto name = ServerEnvelope::text(value.member("username"));
    const auto position = ServerEnvelope::integer(value.member("position"));
    // The time parts sit in the row object itself, beside the name and position, so the same value
    // is passed on.
    const auto time = timeOf(value);
    if (!name || !position || !time) return std::nullopt;
    leaderboardData row;
    // The numbers become plain text without padding: 5 seconds is stored as "5", not "05".
    row.SetData(std::move(*name), std::to_string(*position), std::to_string(time->hours),
                std::to_string(time->minutes), std::to_string(time->seconds),
                std::to_string(time->milliseconds));
    return row;
}

}  // namespace

std::optional<LevelCatalogueAnswer> LevelCatalogueAnswer::read(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();
    // Any whole number: 0 leaves the choice of board to the server.
    const auto levelId = data.member("level_id").asInt();
    const engine::JsonValue all = data.member("all_levels");
    // An empty array passes, and gives a usable catalogue without levels.
    if (!levelId || !all.isArray()) return std::nullopt;

    LevelCatalogueAnswer catalogue{*levelId, {}};
    for (const engine::JsonValue level : all.elements()) {
        const auto id = ServerEnvelope::id(level.member("id"));
        auto name = ServerEnvelope::text(level.member("name"));
        // Skipping keeps the order of the rest: ids 3, 0, 5 give the levels 3 and 5.
        if (id && name) catalogue.levels.push_back({*id, std::move(*name)});
    }
    return catalogue;
}

std::optional<LeaderboardAnswer> LeaderboardAnswer::read(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) return std::nullopt;
    const engine::JsonValue data = answer.data();

    LeaderboardAnswer board;
    if (const engine::JsonValue user = data.member("current_user"); user.exists()) {
        board.level = levelOf(user.member("level"));
        // The best time is read from the members that lead the object, up to the first that is no time.
        for (const engine::JsonMember& member : user.members()) {
            // With the members A (time), B (time), "level", C (time) the loop ends at "level": B
            // has replaced A as the best time and C is not looked at.
            if (!member.value.member("milliseconds").exists()) break;
            const auto time = timeOf(member.value);
            if (!time) break;
            board.best = time;
        }
    }
    if (const engine::JsonValue others = data.member("other_users"); others.exists()) {
        // Created before the loop, so a list without one usable row gives an empty vector, which
        // callers can tell from an absent "other_users".
        board.rows.emplace();
        for (const engine::JsonValue other : others.elements()) {
            if (auto row = rowOf(other)) board.rows->push_back(std::move(*row));
        }
    }
    return board;
}
