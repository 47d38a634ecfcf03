#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Levels.h"
#include "ReplayVerifier.h"

namespace devserver {

/// How results are checked against the records of their games.
struct ResultChecks {
    ReplayVerifier verifier;
    bool drivenClients = false;
};

/// Competitive games: the stock of attempts, the records opened before a game (status 1) and closed with
/// its result (2) or cancelled (3). An open record blocks a new game ("641"); a record the client names
/// that is not open, or not the caller's, is answered with "661". A game whose start announced a record
/// ("replay_version") is recorded only with a record whose replay proves its time; a refused result
/// closes the game as refused (4) with "671" (no record), "672" (the record disagrees or cannot be read)
/// or "673" (the record does not fit the time the game was open, or runs slower than the game does).
class Competitive {
  public:
    static constexpr int kOpen = 1;
    static constexpr int kRecorded = 2;
    static constexpr int kCancelled = 3;
    static constexpr int kRefused = 4;

    Competitive(Database& db, const Levels& levels, const ResultChecks& checks)
        : db_(db), levels_(levels), checks_(checks) {}

    Answer access(std::int64_t accountId);
    /// Uses one attempt and the boosters named in "item1" (14 or 15) and "item2" (16).
    Answer play(std::int64_t accountId, const FormBody& form);
    Answer overrideAttempt(std::int64_t accountId, const FormBody& form);
    /// Records the result once; a repeated submission answers the record's final status again.
    Answer completed(std::int64_t accountId, const FormBody& form);

  private:
    struct Refusal {
        std::string code, message;
    };
    struct OpenGame;
    /// Why the record does not prove the result `claimedMs`, if it does not; an answer of its own when
    /// the check cannot be made now.
    std::variant<std::monostate, Refusal, Answer> judge(const OpenGame& game, std::int64_t claimedMs,
                                                        const std::optional<std::string>& record,
                                                        std::optional<std::int64_t>& replayedMs) const;

    Database& db_;
    const Levels& levels_;
    const ResultChecks& checks_;
};

}  // namespace devserver
