/*
 * Reads and changes an account's rows in owned_items, inside a transaction the caller supplies, so
 * several calls can take effect together.
 */
#include "OwnedItems.h"

namespace devserver {

std::vector<int> OwnedItems::list(Transaction& tx, std::int64_t accountId) {
    Statement q(tx.handle(), "SELECT item FROM owned_items WHERE account_id = ? ORDER BY item", accountId);
    std::vector<int> items;
    while (q.step()) items.push_back(static_cast<int>(q.integer(0)));
    return items;
}

bool OwnedItems::owns(Transaction& tx, std::int64_t accountId, int item) {
    return Statement(tx.handle(), "SELECT 1 FROM owned_items WHERE account_id = ? AND item = ?", accountId,
                     item)
        .step();
}

void OwnedItems::add(Transaction& tx, std::int64_t accountId, int item) {
    // OR IGNORE skips a row that would break a uniqueness constraint instead of failing the
    // transaction.
    tx.run("INSERT OR IGNORE INTO owned_items (account_id, item) VALUES (?, ?)", accountId, item);
}

void OwnedItems::remove(Transaction& tx, std::int64_t accountId, int item) {
    tx.run("DELETE FROM owned_items WHERE account_id = ? AND item = ?", accountId, item);
}

void OwnedItems::replace(Transaction& tx, std::int64_t accountId, const std::vector<int>& items) {
    // Old rows go first, so an empty list leaves the account with nothing.
    tx.run("DELETE FROM owned_items WHERE account_id = ?", accountId);
    for (int item : items) add(tx, accountId, item);
}

}  // namespace devserver
