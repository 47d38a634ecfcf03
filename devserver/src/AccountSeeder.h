#pragma once

#include <cstdint>

#include "Answer.h"
#include "Database.h"
#include "Settings.h"

namespace devserver {

/// Accounts made and changed directly, for tests and development: any field in one call.
class AccountSeeder {
  public:
    AccountSeeder(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    /// Needs "user_name"; everything else has a default (verified, the starting coins, attempts and items,
    /// level 1, password "password123"). Answers the account as view() does.
    Json create(const Json& spec);
    Json update(std::int64_t id, const Json& changes);
    Json view(std::int64_t id);
    Json list();

    static constexpr const char* kDefaultPassword = "password123";

  private:
    void apply(Transaction& tx, std::int64_t id, const Json& changes,
               const std::optional<std::string>& passwordHash);

    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
