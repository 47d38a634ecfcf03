/*
 * Answers the two store requests, showing what an account has and buying an item. Both load the
 * account inside a transaction, answer unauthenticated when it is gone, and build a successful
 * reply with the same helper. Buying checks the form before opening the transaction, then does its
 * remaining checks and both writes within it.
 */
#include "Store.h"

#include "AccountRecord.h"
#include "FieldChecks.h"
#include "OwnedItems.h"

namespace devserver {
namespace {

Json balance(Transaction& tx, const AccountRecord& account) {
    return Json{{"coin_balance", account.coinText()}, {"items", OwnedItems::list(tx, account.id)}};
}

}  // namespace

Answer Store::list(std::int64_t accountId) {
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        return Answer::success(balance(tx, *account));
    });
}

Answer Store::buy(std::int64_t accountId, const FormBody& form) {
    auto text = form.get("item_id");
    if (!text || text->empty()) return Answer::invalid(Json{{"item_id", {"The item id field is required."}}});
    auto item = FieldChecks::integer(*text);
    if (!item || !OwnedItems::isItem(*item)) {
        return Answer::invalid(Json{{"item_id", {"The selected item id is invalid."}}});
    }
    // Only looked up here; a missing price is reported inside the transaction, after the ownership
    // test, so an owned item that is not for sale answers "already own".
    auto price = settings_.prices.find(static_cast<int>(*item));
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, accountId);
        if (!account) return Answer::unauthenticated();
        if (OwnedItems::owns(tx, accountId, static_cast<int>(*item))) {
            return Answer::error(400, "You already own this item.");
        }
        // Must come before the coin test, which dereferences the price.
        if (price == settings_.prices.end()) return Answer::error(400, "This item is not for sale.");
        // Having exactly the price is enough: 50 coins buy an item for 50 and leave 0.
        if (account->coins < price->second) {
            return Answer::error(400, "You do not have enough coins to buy this item.");
        }
        // The loaded record is changed along with the row, because balance builds the reply from
        // that record and the item list read after the add.
        account->coins -= price->second;
        tx.run("UPDATE accounts SET coins = ? WHERE id = ?", account->coins, accountId);
        OwnedItems::add(tx, accountId, static_cast<int>(*item));
        return Answer::success(balance(tx, *account), "Purchased successfully");
    });
}

}  // namespace devserver
