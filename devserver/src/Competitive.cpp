/*
 * Carries a competitive game from its start to its final status, with the rows of the games table
 * holding the state between requests. A start spends an attempt and the chosen boosters and
 * inserts an open row, which blocks another start until an override cancels it or a submitted
 * result closes it. A result is handled in three steps: one transaction reads the row, the record
 * is replayed with no transaction held, and a second transaction reads the row again and writes
 * the outcome. The status may change during the replay, so the second reading decides what is
 * written.
 */
#include "Competitive.h"

#include <chrono>
#include <cstdio>

#include "AccountRecord.h"
#include "FieldChecks.h"
#include "OwnedItems.h"

namespace devserver {
namespace {

// In a game's row, 0 in place of one of these numbers means that no booster was chosen for that
// slot.
constexpr int kDoubleScore = 14;
constexpr int kTripleScore = 15;
constexpr int kRevive = 16;

// The 1 in the query must stay equal to Competitive::kOpen. play() calls this in the transaction
// that inserts the new row, so an account normally has one open game at most; should there be
// more, the oldest is taken.
std::optional<std::int64_t> openGame(Transaction& tx, std::int64_t accountId) {
    Statement q(tx.handle(), "SELECT id FROM games WHERE account_id = ? AND status = 1 ORDER BY id LIMIT 1",
                accountId);
    if (!q.step()) return std::nullopt;
    return q.integer(0);
}

// The open game's boosters and device come with it, so that the device that opened it and never heard
// back can play it.
Answer unfinishedGame(Transaction& tx, std::int64_t scoreId) {
    // The id comes from openGame() in the same transaction, so the row is still there and the
    // result of the step is not looked at.
    Statement q(tx.handle(), "SELECT item1, item2, device_id FROM games WHERE id = ?", scoreId);
    q.step();
    return Answer::error(409, "You have an unfinished competitive game. Override it to start a new one.",
                         "641",
                         Json{{"score_id", scoreId},
                              {"status", Competitive::kOpen},
                              {"item1", q.integer(0)},
                              {"item2", q.integer(1)},
                              {"device_id", q.text(2)}});
}

// The one form of game record this server plays.
constexpr std::int64_t kReplayVersion = 1;
// The record's frames must fit the time the game was open, give or take the clocks' rounding.
constexpr std::int64_t kOpenTimeMarginMs = 2000;
// A paced game runs 60 frames a second; more in one second of play means frames claimed shorter than
// they were (slow motion), beyond the pacing's jitter.
constexpr std::int64_t kMostFramesPerSecond = 66;

// Wall-clock milliseconds since the Unix epoch. The value is stored in opened_at_ms and compared
// in a later request, perhaps after a restart, so a steady clock would not do.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Hours are neither padded nor wrapped, the other parts have a fixed width: 3723004 ms gives 1
// hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 ms, so "1:02:03.004".
std::string timeText(std::int64_t ms) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

// Answers a game that namedGame() did not find, and in overrideAttempt() also one already closed.
// completed() answers a closed game with its stored status instead.
Answer gameGone() { return Answer::error(404, "This competitive game is no longer available.", "661"); }

// levelId is the level the account had when the game started, so a result counts for that level
// even if the account has moved since.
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
    // Matching account_id as well makes another account's game look the same as one that does not
    // exist. The status is not filtered, so a game named by id may be closed and callers must
    // check it.
    Statement q(tx.handle(), "SELECT id, status, level_id FROM games WHERE id = ? AND account_id = ?", *id,
                accountId);
    if (!q.step()) return std::nullopt;
    return GameRow{q.integer(0), static_cast<int>(q.integer(1)), static_cast<int>(q.integer(2))};
}

// "score_id" when present must be a whole number; the errors object says otherwise.
bool readScoreId(const FormBody& form, std::optional<std::int64_t>& scoreId, Json& errors) {
    // An absent field is valid and leaves scoreId empty, which namedGame() takes as the open game.
    // completed() ignores the returned value, because it reports this error together with those of
    // its other fields.
    auto text = form.get("score_id");
    if (!text) return true;
    scoreId = FieldChecks::integer(*text);
    if (!scoreId) errors["score_id"] = {"The score id must be an integer."};
    return scoreId.has_value();
}

}  // namespace

// Reserves nothing: play() repeats the check for an open game and reads the attempts anew in its
// own transaction, since both may have changed by then.
Answer Competitive::access(std::int64_t accountId) {
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        if (auto open = openGame(tx, accountId)) return unfinishedGame(tx, *open);
        return Answer::success(
            Json{{"attempts_left", account->attempts}, {"items", OwnedItems::list(tx, accountId)}});
    });
}

// Form errors are collected and answered together before the database is touched. Inside the
// transaction, returning an error answer still commits, so every refusal has to come before the
// first write.
Answer Competitive::play(std::int64_t accountId, const FormBody& form) {
    Json errors = Json::object();
    // 0 means no booster and comes only from an absent field; a sent "0" is refused like any other
    // unknown number.
    int item1 = 0, item2 = 0;
    if (auto text = form.get("item1")) {
        auto number = FieldChecks::integer(*text);
        // The comparison is made on the 64-bit number, before the cast, so a huge value cannot
        // wrap round to a valid item.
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
    // Stays 0 when the client announces no record; judge() later uses this to tell whether a
    // missing record is a reason to refuse.
    std::int64_t replayVersion = 0;
    if (auto text = form.get("replay_version")) {
        auto number = FieldChecks::integer(*text);
        if (number && *number == kReplayVersion)
            replayVersion = *number;
        else
            errors["replay_version"] = {"The replay version must be " + std::to_string(kReplayVersion) + "."};
    }
    if (!errors.empty()) return Answer::invalid(errors);

    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        if (account->banned) return Answer::error(403, "Your account is banned.");
        if (!account->verified) {
            return Answer::error(403, "Please verify your email address before playing competitive games.");
        }
        // The check and the insert below share one transaction, so two starts sent at the same
        // moment cannot both find no open game.
        if (auto open = openGame(tx, accountId)) return unfinishedGame(tx, *open);
        if (account->attempts <= 0) return Answer::error(403, "You have no competitive attempts left.");
        // Both boosters are checked before either is removed. With 14 owned and 16 not, a single
        // loop would remove 14, then return the error and commit the loss.
        for (int booster : {item1, item2}) {
            if (booster != 0 && !OwnedItems::owns(tx, accountId, booster)) {
                return Answer::error(400, "You do not own the selected booster.");
            }
        }
        for (int booster : {item1, item2}) {
            if (booster != 0) OwnedItems::remove(tx, accountId, booster);
        }
        // The row is lowered by one in SQL, while the answer computes the same number from the
        // account loaded above: 5 loaded, 4 stored and 4 answered. They agree because nothing else
        // can write in between.
        tx.run("UPDATE accounts SET attempts = attempts - 1 WHERE id = ?", accountId);
        tx.run(
            "INSERT INTO games (account_id, status, level_id, item1, item2, device_id, replay_version, "
            "opened_at_ms) VALUES (?, 1, ?, ?, ?, ?, ?, ?)",
            accountId, account->levelId, item1, item2, form.text("device_id"), replayVersion, nowMs());
        // lastInsertId() belongs to the connection's latest insert, so no other insert may come
        // between the games row and this answer.
        return Answer::success(
            Json{
                {"score_id", tx.lastInsertId()}, {"status", kOpen}, {"attempts_left", account->attempts - 1}},
            "Your competitive game has started.");
    });
}

// Cancelling gives back neither the attempt nor the boosters; it only frees the account to start
// again.
Answer Competitive::overrideAttempt(std::int64_t accountId, const FormBody& form) {
    std::optional<std::int64_t> scoreId;
    Json errors = Json::object();
    if (!readScoreId(form, scoreId, errors)) return Answer::invalid(errors);
    return db_.transaction([&](Transaction& tx) {
        auto game = namedGame(tx, accountId, scoreId);
        if (!game || game->status != kOpen) return gameGone();
        // The 3 must stay equal to kCancelled, which the answer reports.
        tx.run("UPDATE games SET status = 3, closed_at = datetime('now') WHERE id = ?", game->id);
        return Answer::success(Json{{"score_id", game->id}, {"status", kCancelled}},
                               "Your last game has been cancelled.");
    });
}

// A copy of the row taken in the first transaction of completed(), so that judge() needs no
// database. Despite the name its status can be any of the four, and completed() passes it to
// judge() only when it is open.
struct Competitive::OpenGame {
    std::int64_t id = 0;
    int status = 0;
    std::int64_t replayVersion = 0, openedAtMs = 0, item1 = 0, item2 = 0;
};

// An empty result accepts the time, a Refusal makes completed() close the game for good, and an
// Answer goes straight to the client with the game left open. replayedMs is set only after every
// check on a record has passed.
std::variant<std::monostate, Competitive::Refusal, Answer> Competitive::judge(
    const OpenGame& game, std::int64_t claimedMs, const std::optional<std::string>& record,
    std::optional<std::int64_t>& replayedMs) const {
    // A game that was never played, or killed and sent with nothing, stays a loss: it claims nothing.
    if (claimedMs == 0) return std::monostate{};
    if (!record) {
        if (game.replayVersion == 0) return std::monostate{};  // a client that keeps no record
        return Refusal{"671", "This result came without the record of its game, so it cannot be recorded."};
    }
    std::string problem;
    const std::optional<ReplayVerdict> verdict = checks_.verifier.play(*record, problem);
    // No verdict means that the replay itself could not be made, which says nothing about the
    // record. The player must not lose the game for it, so this is an Answer and not a Refusal.
    if (!verdict)
        return Answer::error(503, "The result cannot be checked now (" + problem + "). Try again later.");
    if (!verdict->readable) return Refusal{"672", "The record of this game cannot be read."};
    // The row holds the boosters that were paid for at the start, so a record played with more,
    // fewer or different ones is refused.
    if (verdict->item1 != game.item1 || verdict->item2 != game.item2)
        return Refusal{"672", "The record of this game was played with other boosters than were chosen."};
    // drivenClients lifts this check and the open-time check below, but not the limit on frames
    // per second.
    if (verdict->placements > 0 && !checks_.drivenClients)
        return Refusal{"672", "The record of this game moves the ball or the footballer by hand."};
    // The same sum as the total in completed(), so the two can be compared exactly: 0 h, 1 min, 23
    // s and 456 ms give 83 * 1000 + 456 = 83456. One millisecond of difference is a refusal.
    const std::int64_t replayed =
        ((verdict->hours * 60 + verdict->minutes) * 60 + verdict->seconds) * 1000 + verdict->milliseconds;
    if (replayed != claimedMs) {
        return Refusal{"672", "The record of this game plays to " + timeText(replayed) + ", not to the " +
                                  timeText(claimedMs) + " sent."};
    }
    // Taken after the replay, so the time the replay took counts in the player's favour. With
    // 90000 ms open, a record lasting up to 92000 ms passes.
    const std::int64_t openMs = nowMs() - game.openedAtMs;
    if (verdict->realSeconds * 1000.0 > static_cast<double>(openMs + kOpenTimeMarginMs) &&
        !checks_.drivenClients) {
        return Refusal{"673", "The record of this game lasts longer than the game has been open."};
    }
    // The limit itself still passes: 66 frames in the busiest second are accepted, 67 are refused.
    if (verdict->busiestSecondFrames > kMostFramesPerSecond) {
        return Refusal{
            "673", "The record of this game claims shorter frames than the game runs: it was slowed down."};
    }
    replayedMs = replayed;
    return std::monostate{};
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
    // The limits are exclusive. The largest time, 999:59:59.999, is 3599999999 ms, more than a
    // signed 32-bit integer holds, so the total is kept in 64 bits.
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
    // These two are checked for presence and length only and stored as sent; they take no part in
    // the time that is judged and ranked.
    for (const char* field : {"game_start_timestamp", "game_end_timestamp"}) {
        auto text = form.get(field);
        if (!text || text->empty()) {
            errors[field] = {std::string("The ") + field + " field is required."};
        } else if (text->size() > 64) {
            errors[field] = {std::string("The ") + field + " may not be greater than 64 characters."};
        }
    }
    if (!errors.empty()) return Answer::invalid(errors);
    const std::int64_t total =
        ((parts[0].value * 60 + parts[1].value) * 60 + parts[2].value) * 1000 + parts[3].value;

    // The game is read first and judged outside any transaction: a replay takes a moment.
    const std::optional<OpenGame> game = db_.transaction([&](Transaction& tx) -> std::optional<OpenGame> {
        auto row = namedGame(tx, accountId, scoreId);
        if (!row) return std::nullopt;
        Statement q(tx.handle(), "SELECT replay_version, opened_at_ms, item1, item2 FROM games WHERE id = ?",
                    row->id);
        q.step();
        return OpenGame{row->id, row->status, q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
    });
    if (!game) return gameGone();
    std::optional<Refusal> refusal;
    std::optional<std::int64_t> replayedMs;
    // A game that is already closed is not replayed again; the second transaction answers it from
    // its stored status.
    if (game->status == kOpen) {
        auto verdict = judge(*game, total, form.get("replay"), replayedMs);
        // Returns before the second transaction, so the game stays open, the submission is not
        // counted and the client can send the same result later.
        if (auto* answer = std::get_if<Answer>(&verdict)) return *answer;
        if (auto* refused = std::get_if<Refusal>(&verdict)) refusal = *refused;
    }

    return db_.transaction([&](Transaction& tx) {
        // Looks up the id found before the replay, not the request's scoreId. If the request named
        // no game and the player cancelled and started anew meanwhile, an empty scoreId would now
        // pick the new game.
        auto row = namedGame(tx, accountId, game->id);
        if (!row) return gameGone();
        // Counts repeats and submissions for cancelled games too, and is committed even when the
        // answer is an error.
        tx.run("UPDATE games SET submissions = submissions + 1 WHERE id = ?", row->id);
        // The status is tested again because an override or another submission may have closed the
        // game during the replay. The refusal is then dropped and the stored status is answered
        // below.
        if (row->status == kOpen && refusal) {
            // The attempt is spent and the game closed, unranked: a refused result is not retried.
            tx.run(
                "UPDATE games SET status = 4, hours = ?, minutes = ?, seconds = ?, milliseconds = ?, "
                "refusal_code = ?, refusal_message = ?, closed_at = datetime('now') WHERE id = ?",
                parts[0].value, parts[1].value, parts[2].value, parts[3].value, refusal->code,
                refusal->message, row->id);
            return Answer::error(422, refusal->message, refusal->code);
        }
        if (row->status == kOpen) {
            tx.run(
                "UPDATE games SET status = 2, hours = ?, minutes = ?, seconds = ?, milliseconds = ?, "
                "game_start_timestamp = ?, game_end_timestamp = ?, closed_at = datetime('now') WHERE id = ?",
                parts[0].value, parts[1].value, parts[2].value, parts[3].value,
                form.text("game_start_timestamp"), form.text("game_end_timestamp"), row->id);
            // replayed_ms stays NULL for a time accepted without a replay.
            if (replayedMs) tx.run("UPDATE games SET replayed_ms = ? WHERE id = ?", *replayedMs, row->id);
            // Runs in the transaction that sets status 2, so both are kept or neither is. A
            // repeated submission finds the game closed and does not reach this line, so a result
            // is applied once.
            levels_.applyResult(tx, accountId, row->levelId, total);
            return Answer::success(Json{{"score_id", row->id}, {"status", kRecorded}},
                                   "Game score is recorded successfully");
        }
        // Repeats the first refusal word for word from the row, whatever the new submission
        // contains.
        if (row->status == kRefused) {
            Statement q(tx.handle(), "SELECT refusal_code, refusal_message FROM games WHERE id = ?", row->id);
            q.step();
            return Answer::error(422, q.text(1), q.text(0));
        }
        if (row->status == kCancelled) {
            return Answer::success(Json{{"score_id", row->id}, {"status", kCancelled}},
                                   "The game was cancelled, so its score was not recorded.");
        }
        // What remains is a game already recorded: the first time stands, and a different time in
        // this submission is ignored.
        return Answer::success(Json{{"score_id", row->id}, {"status", kRecorded}},
                               "Game score is recorded successfully");
    });
}

}  // namespace devserver
