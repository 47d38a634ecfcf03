#pragma once

#include <cstdint>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Settings.h"

namespace devserver {

/// Coins and owned items: the store list and buying at the configured prices.
class Store {
  public:
    Store(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    Answer list(std::int64_t accountId);
    Answer buy(std::int64_t accountId, const FormBody& form);

  private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
