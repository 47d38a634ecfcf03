#pragma once

#include <cstdint>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Levels.h"

namespace devserver {

/// Competitive games: the stock of attempts, the records opened before a game (status 1) and closed with
/// its result (2) or cancelled (3). An open record blocks a new game ("641"); a record the client names
/// that is not open, or not the caller's, is answered with "661".
class Competitive {
  public:
    static constexpr int kOpen = 1;
    static constexpr int kRecorded = 2;
    static constexpr int kCancelled = 3;

    Competitive(Database& db, const Levels& levels) : db_(db), levels_(levels) {}

    Answer access(std::int64_t accountId);
    /// Uses one attempt and the boosters named in "item1" (14 or 15) and "item2" (16).
    Answer play(std::int64_t accountId, const FormBody& form);
    Answer overrideAttempt(std::int64_t accountId, const FormBody& form);
    /// Records the result once; a repeated submission answers the record's final status again.
    Answer completed(std::int64_t accountId, const FormBody& form);

  private:
    Database& db_;
    const Levels& levels_;
};

}  // namespace devserver
