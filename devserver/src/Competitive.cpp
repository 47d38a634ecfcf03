#include "Competitive.h"

#include "AccountRecord.h"
#include "FieldChecks.h"
#include "OwnedItems.h"

namespace devserver {
namespace {

constexpr int kDoubleScore = 14;
constexpr int kTripleScore = 15;
constexpr int kRevive = 16;

std::optional<std::int64_t> openGame(Transaction& tx, std::int64_t accountId) {
    Statement q(tx.handle(), "SELECT id FROM games WHERE account_id = ? AND status = 1 ORDER BY id LIMIT 1",
                accountId);
    if (!q.step()) return std::nullopt;
    return q.integer(0);
}

Answer unfinishedGame(std::int64_t scoreId) {
    return Answer::error(409, "You have an unfinished competitive game. Override it to start a new one.",
                         "641", Json{{"score_id", scoreId}, {"status", Competitive::kOpen}});
}

Answer gameGone() { return Answer::error(404, "This competitive game is no longer available.", "661"); }

struct GameRow {
    std::int64_t id = 0;
    int status = 0;
    int levelId = 0;
};

// The game a request names by "score_id", or the caller's open game when it names none.
std::optional<GameRow> namedGame(Transaction& tx, std::int64_t accountId,
                                 std::optional<std::int64_t> scoreId) {
    std::optional<std::int64_t> id = scoreId ? scoreId : openGame(tx, accountId);
    if (!id) return std::nullopt;
    Statement q(tx.handle(), "SELECT id, status, level_id FROM games WHERE id = ? AND account_id = ?", *id,
                accountId);
    if (!q.step()) return std::nullopt;
    return GameRow{q.integer(0), static_cast<int>(q.integer(1)), static_cast<int>(q.integer(2))};
}

// "score_id" when present must be a whole number; the errors object says otherwise.
bool readScoreId(const FormBody& form, std::optional<std::int64_t>& scoreId, Json& errors) {
    auto text = form.get("score_id");
    if (!text) return true;
    scoreId = FieldChecks::integer(*text);
    if (!scoreId) errors["score_id"] = {"The score id must be an integer."};
    return scoreId.has_value();
}

}  // namespace

Answer Competitive::access(std::int64_t accountId) {
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        if (auto open = openGame(tx, accountId)) return unfinishedGame(*open);
        return Answer::success(
            Json{{"attempts_left", account->attempts}, {"items", OwnedItems::list(tx, accountId)}});
    });
}

Answer Competitive::play(std::int64_t accountId, const FormBody& form) {
    Json errors = Json::object();
    int item1 = 0, item2 = 0;
    if (auto text = form.get("item1")) {
        auto number = FieldChecks::integer(*text);
        if (number && (*number == kDoubleScore || *number == kTripleScore)) {
            item1 = static_cast<int>(*number);
        } else {
            errors["item1"] = {"The selected item1 is invalid."};
        }
    }
    if (auto text = form.get("item2")) {
        auto number = FieldChecks::integer(*text);
        if (number && *number == kRevive) {
            item2 = kRevive;
        } else {
            errors["item2"] = {"The selected item2 is invalid."};
        }
    }
    if (form.text("device_id").empty()) errors["device_id"] = {"The device id field is required."};
    if (!errors.empty()) return Answer::invalid(errors);

    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        if (account->banned) return Answer::error(403, "Your account is banned.");
        if (!account->verified) {
            return Answer::error(403, "Please verify your email address before playing competitive games.");
        }
        if (auto open = openGame(tx, accountId)) return unfinishedGame(*open);
        if (account->attempts <= 0) return Answer::error(403, "You have no competitive attempts left.");
        for (int booster : {item1, item2}) {
            if (booster != 0 && !OwnedItems::owns(tx, accountId, booster)) {
                return Answer::error(400, "You do not own the selected booster.");
            }
        }
        for (int booster : {item1, item2}) {
            if (booster != 0) OwnedItems::remove(tx, accountId, booster);
        }
        tx.run("UPDATE accounts SET attempts = attempts - 1 WHERE id = ?", accountId);
        tx.run(
            "INSERT INTO games (account_id, status, level_id, item1, item2, device_id) VALUES (?, 1, ?, ?, "
            "?, ?)",
            accountId, account->levelId, item1, item2, form.text("device_id"));
        return Answer::success(
            Json{
                {"score_id", tx.lastInsertId()}, {"status", kOpen}, {"attempts_left", account->attempts - 1}},
            "Your competitive game has started.");
    });
}

Answer Competitive::overrideAttempt(std::int64_t accountId, const FormBody& form) {
    std::optional<std::int64_t> scoreId;
    Json errors = Json::object();
    if (!readScoreId(form, scoreId, errors)) return Answer::invalid(errors);
    return db_.transaction([&](Transaction& tx) {
        auto game = namedGame(tx, accountId, scoreId);
        if (!game || game->status != kOpen) return gameGone();
        tx.run("UPDATE games SET status = 3, closed_at = datetime('now') WHERE id = ?", game->id);
        return Answer::success(Json{{"score_id", game->id}, {"status", kCancelled}},
                               "Your last game has been cancelled.");
    });
}

Answer Competitive::completed(std::int64_t accountId, const FormBody& form) {
    std::optional<std::int64_t> scoreId;
    Json errors = Json::object();
    readScoreId(form, scoreId, errors);
    struct Part {
        const char* field;
        std::int64_t limit;
        std::int64_t value = 0;
    };
    Part parts[] = {{"hours", 1000}, {"minutes", 60}, {"seconds", 60}, {"milliseconds", 1000}};
    for (auto& part : parts) {
        auto text = form.get(part.field);
        auto number = text ? FieldChecks::integer(*text) : std::nullopt;
        if (!text) {
            errors[part.field] = {std::string("The ") + part.field + " field is required."};
        } else if (!number || *number < 0 || *number >= part.limit) {
            errors[part.field] = {std::string("The ") + part.field + " must be a whole number from 0 to " +
                                  std::to_string(part.limit - 1) + "."};
        } else {
            part.value = *number;
        }
    }
    for (const char* field : {"game_start_timestamp", "game_end_timestamp"}) {
        auto text = form.get(field);
        if (!text || text->empty()) {
            errors[field] = {std::string("The ") + field + " field is required."};
        } else if (text->size() > 64) {
            errors[field] = {std::string("The ") + field + " may not be greater than 64 characters."};
        }
    }
    if (!errors.empty()) return Answer::invalid(errors);

    return db_.transaction([&](Transaction& tx) {
        auto game = namedGame(tx, accountId, scoreId);
        if (!game) return gameGone();
        tx.run("UPDATE games SET submissions = submissions + 1 WHERE id = ?", game->id);
        if (game->status == kOpen) {
            tx.run(
                "UPDATE games SET status = 2, hours = ?, minutes = ?, seconds = ?, milliseconds = ?, "
                "game_start_timestamp = ?, game_end_timestamp = ?, closed_at = datetime('now') WHERE id = ?",
                parts[0].value, parts[1].value, parts[2].value, parts[3].value,
                form.text("game_start_timestamp"), form.text("game_end_timestamp"), game->id);
            std::int64_t total =
                ((parts[0].value * 60 + parts[1].value) * 60 + parts[2].value) * 1000 + parts[3].value;
            levels_.applyResult(tx, accountId, game->levelId, total);
            return Answer::success(Json{{"score_id", game->id}, {"status", kRecorded}},
                                   "Game score is recorded successfully");
        }
        if (game->status == kCancelled) {
            return Answer::success(Json{{"score_id", game->id}, {"status", kCancelled}},
                                   "The game was cancelled, so its score was not recorded.");
        }
        return Answer::success(Json{{"score_id", game->id}, {"status", kRecorded}},
                               "Game score is recorded successfully");
    });
}

}  // namespace devserver
