/*
 * Declares stateless access to the items an account owns, with each query running in the caller's
 * transaction.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Database.h"

namespace devserver {

/// The items an account owns.
class OwnedItems {
  public:
    /// Items are numbered 1 to kLastItem.
    static constexpr int kLastItem = 17;
    // Takes 64 bits so that a number can be checked before it is narrowed to int.
    static constexpr bool isItem(std::int64_t number) { return number >= 1 && number <= kLastItem; }

    // In ascending item order; empty when the account owns nothing.
    static std::vector<int> list(Transaction& tx, std::int64_t accountId);
    static bool owns(Transaction& tx, std::int64_t accountId, int item);
    static void add(Transaction& tx, std::int64_t accountId, int item);
    static void remove(Transaction& tx, std::int64_t accountId, int item);
    static void replace(Transaction& tx, std::int64_t accountId, const std::vector<int>& items);
};

}  // namespace devserver
