/*
 * Reads game records out as JSON and inserts made-up ones. Seeding writes the row in one
 * transaction, then finds it again through the listing, so a seeded record is answered in the same
 * form as a listed one. The listing follows the order of its SELECT, and each value is fetched by
 * its column number.
 */
#include "GameRecords.h"

#include "AccountRecord.h"
#include "AdminError.h"
#include "AdminInput.h"
#include "OwnedItems.h"

namespace devserver {
namespace {

// Asks for NULL first so that a missing value shows as JSON null and can be told from a real 0.
Json optionalInteger(const Statement& q, int column) {
    return q.isNull(column) ? Json(nullptr) : Json(q.integer(column));
}

Json optionalText(const Statement& q, int column) {
    return q.isNull(column) ? Json(nullptr) : Json(q.text(column));
}

}  // namespace

Json GameRecords::list(std::optional<std::int64_t> accountId) {
    // The account id is bound twice: when it is empty the first placeholder makes the condition
    // true for each row, otherwise the second one picks the account's rows.
    return db_.transaction([&](Transaction& tx) {
        Statement q(
            tx.handle(),
            "SELECT id, account_id, status, level_id, item1, item2, device_id, hours, minutes, seconds, "
            "milliseconds, game_start_timestamp, game_end_timestamp, submissions, opened_at, closed_at, "
            "replay_version, replayed_ms, refusal_code, refusal_message FROM games WHERE ? IS NULL OR "
            "account_id = ? ORDER BY id",
            accountId, accountId);
        Json games = Json::array();
        while (q.step()) {
            // The numbers are positions in the SELECT list above, so a column added in the middle
            // there shifts the ones that follow here.
            games.push_back({{"score_id", q.integer(0)},
                             {"customer_id", q.integer(1)},
                             {"status", q.integer(2)},
                             {"level_id", q.integer(3)},
                             {"item1", q.integer(4)},
                             {"item2", q.integer(5)},
                             {"device_id", q.text(6)},
                             {"hours", optionalInteger(q, 7)},
                             {"minutes", optionalInteger(q, 8)},
                             {"seconds", optionalInteger(q, 9)},
                             {"milliseconds", optionalInteger(q, 10)},
                             {"game_start_timestamp", optionalText(q, 11)},
                             {"game_end_timestamp", optionalText(q, 12)},
                             {"submissions", q.integer(13)},
                             {"opened_at", q.text(14)},
                             {"closed_at", optionalText(q, 15)},
                             {"replay_version", q.integer(16)},
                             {"replayed_ms", optionalInteger(q, 17)},
                             {"refusal_code", optionalText(q, 18)},
                             {"refusal_message", optionalText(q, 19)}});
        }
        return games;
    });
}

Json GameRecords::seed(const Json& spec) {
    AdminInput input(spec);
    input.allowOnly({"customer_id", "status", "level_id", "item1", "item2", "device_id", "hours", "minutes",
                     "seconds", "milliseconds", "game_start_timestamp", "game_end_timestamp"});
    auto accountId = input.integer("customer_id", 1, INT64_MAX);
    if (!accountId) throw AdminError(400, "customer_id is required");
    int status = static_cast<int>(input.integer("status", 1, 3).value_or(1));
    auto hours = input.integer("hours", 0, 999);
    auto minutes = input.integer("minutes", 0, 59);
    auto seconds = input.integer("seconds", 0, 59);
    auto milliseconds = input.integer("milliseconds", 0, 999);
    // Status 2 is the one the leaderboard query in Levels counts, and that query adds up all four
    // time parts.
    bool recorded = status == 2;
    std::int64_t id = db_.transaction([&](Transaction& tx) {
        // Loaded before the insert, both to answer 404 with nothing written and because the
        // account supplies the default level.
        auto account = AccountRecord::load(tx, *accountId);
        if (!account) throw AdminError(404, "no such account");
        std::int64_t level = input.integer("level_id", 1, static_cast<std::int64_t>(settings_.levels.size()))
                                 .value_or(account->levelId);
        // A NULL part would make the whole SQL sum NULL, so a recorded game gets 0 for the parts
        // left out: minutes 3 alone is stored as 0, 3, 0, 0, or 180,000 ms. For other statuses a
        // missing part stays NULL.
        auto orZero = [&](const std::optional<std::int64_t>& part) -> std::optional<std::int64_t> {
            if (part) return part;
            return recorded ? std::optional<std::int64_t>(0) : std::nullopt;
        };
        // Status is bound a second time at the end to decide closed_at: NULL for status 1, the
        // current time for 2 and 3. Columns not named here, such as submissions and opened_at,
        // take the table's defaults.
        tx.run(
            "INSERT INTO games (account_id, status, level_id, item1, item2, device_id, hours, minutes, "
            "seconds, "
            "milliseconds, game_start_timestamp, game_end_timestamp, closed_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CASE WHEN ? = 1 THEN NULL ELSE datetime('now') END)",
            *accountId, status, level, input.integer("item1", 0, OwnedItems::kLastItem).value_or(0),
            input.integer("item2", 0, OwnedItems::kLastItem).value_or(0),
            input.text("device_id").value_or(""), orZero(hours), orZero(minutes), orZero(seconds),
            orZero(milliseconds), input.text("game_start_timestamp"), input.text("game_end_timestamp"),
            status);
        return tx.lastInsertId();
    });
    // Runs after the insert's transaction has returned, as list opens one of its own.
    for (auto& game : list(*accountId)) {
        if (game["score_id"] == id) return game;
    }
    throw AdminError(500, "seeded game not found");
}

}  // namespace devserver
