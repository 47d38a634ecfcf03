/*
 * Answers the level list and the leaderboards, and moves an account's rating and level after a
 * game. A longer time is the better one throughout: the board sorts totals downwards and a win
 * means reaching the target time. Times are handled as total milliseconds and split into parts
 * only for the answer.
 */
#include "Levels.h"

#include "AccountRecord.h"
#include "AccountView.h"
#include "FieldChecks.h"

namespace devserver {
namespace {

// Each division drops the smaller units and each remainder the larger ones: 3,723,045 ms gives 1
// h, 2 min, 3 s and 45 ms. Hours are not wrapped.
Json timeParts(std::int64_t totalMilliseconds) {
    return Json{{"hours", totalMilliseconds / 3'600'000},
                {"minutes", totalMilliseconds / 60'000 % 60},
                {"seconds", totalMilliseconds / 1000 % 60},
                {"milliseconds", totalMilliseconds % 1000}};
}

// Each player's best recorded time at the level, best first; ties go to whoever recorded it first.
constexpr const char* kBestTimes = R"sql(
SELECT a.id, a.user_name, best.total FROM accounts a JOIN (
    SELECT account_id, MAX(((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds) AS total,
           MIN(id) AS first_game
    FROM games WHERE status = 2 AND level_id = ? GROUP BY account_id
) best ON best.account_id = a.id
ORDER BY best.total DESC, best.first_game ASC
)sql";

}  // namespace

Answer Levels::catalogue(std::int64_t accountId) {
    auto account = db_.transaction([&](Transaction& tx) { return AccountRecord::load(tx, accountId); });
    if (!account) return Answer::unauthenticated();
    Json levels = Json::array();
    for (const auto& level : settings_.levels) levels.push_back({{"id", level.id}, {"name", level.name}});
    return Answer::success(Json{{"level_id", account->levelId}, {"all_levels", levels}});
}

Answer Levels::leaderboard(std::int64_t accountId, const FormBody& form) {
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        int levelId = account->levelId;
        if (auto asked = form.get("level_id")) {
            auto number = FieldChecks::integer(*asked);
            if (!number) return Answer::invalid(Json{{"level_id", {"The level id must be an integer."}}});
            // Also makes the cast below sound, as only the number of a configured level gets past
            // it.
            if (!settings_.level(*number)) {
                return Answer::error(404, "This level does not exist.");
            }
            levelId = static_cast<int>(*number);
        }
        Json rows = Json::array();
        std::optional<std::int64_t> ownBest;
        Statement q(tx.handle(), kBestTimes, levelId);
        for (int position = 1; q.step(); ++position) {
            if (q.integer(0) == accountId) ownBest = q.integer(2);
            // Keeps reading instead of stopping, because the player's own best may stand below the
            // last row shown: with 10 rows, a player in 14th place still gets a best_time.
            if (position > settings_.leaderboardRows) continue;
            Json row = {{"username", q.text(1)}, {"position", position}};
            row.update(timeParts(q.integer(2)));
            rows.push_back(row);
        }
        // The time object comes before "level": readers take the best time from the members before it.
        Json currentUser = Json::object();
        if (ownBest) currentUser["best_time"] = timeParts(*ownBest);
        currentUser["level"] = AccountView::level(*account, settings_);
        Json data = {{"level_id", levelId}, {"current_user", currentUser}};
        // An empty board is left out entirely, which readers show as "no data".
        if (!rows.empty()) data["other_users"] = rows;
        return Answer::success(data);
    });
}

// Works in the caller's transaction, so the rating changes together with whatever else that
// transaction writes. An unknown account or level changes nothing.
void Levels::applyResult(Transaction& tx, std::int64_t accountId, int levelId,
                         std::int64_t totalMilliseconds) const {
    auto account = AccountRecord::load(tx, accountId);
    const LevelSetting* playedAt = settings_.level(levelId);
    if (!account || !playedAt) return;
    // The target belongs to the level the game was played at, while the promotion or demotion
    // below starts from the account's present level.
    bool won = totalMilliseconds >= static_cast<std::int64_t>(playedAt->targetSeconds) * 1000;
    int rating = account->rating + (won ? settings_.winPoints : -settings_.lossPoints);
    int level = account->levelId;
    int topLevel = static_cast<int>(settings_.levels.size());
    // Points beyond the threshold are not carried over. At the top level there is no promotion and
    // the rating goes on growing.
    if (rating >= settings_.promoteAt && level < topLevel) {
        ++level;
        rating = 0;
    } else if (rating < 0) {
        // Falling below zero costs a level and restarts at demotedRating; level 1 has nothing
        // beneath it, so the rating stops at 0.
        if (level > 1) {
            --level;
            rating = settings_.demotedRating;
        } else {
            rating = 0;
        }
    }
    tx.run("UPDATE accounts SET level_id = ?, rating = ? WHERE id = ?", level, rating, accountId);
}

}  // namespace devserver
