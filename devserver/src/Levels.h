#pragma once

#include <cstdint>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Settings.h"

namespace devserver {

/// The level catalogue, the rating that moves players between levels, and the per-level leaderboards.
class Levels {
  public:
    Levels(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    Answer catalogue(std::int64_t accountId);
    /// "level_id" chooses the board; without it the player's own level.
    Answer leaderboard(std::int64_t accountId, const FormBody& form);

    /// Scores a recorded game of `totalMilliseconds` played at `levelId`: a time reaching the level's
    /// target wins points, a shorter one loses points; the rating then promotes or demotes.
    void applyResult(Transaction& tx, std::int64_t accountId, int levelId,
                     std::int64_t totalMilliseconds) const;

  private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
