#pragma once

#include <cstdint>
#include <optional>

#include "Answer.h"
#include "Database.h"
#include "Settings.h"

namespace devserver {

/// Competitive game records as the admin surface reads and seeds them.
class GameRecords {
  public:
    GameRecords(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    /// Every record, oldest first, or only those of one account.
    Json list(std::optional<std::int64_t> accountId);
    /// Adds a record as if it had been played: "customer_id" needed; "status" (default 1), "level_id"
    /// (default the account's), boosters, device and, for a recorded game, its time parts.
    Json seed(const Json& spec);

  private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
