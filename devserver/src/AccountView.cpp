/*
 * Turns an AccountRecord into the JSON objects that the login, check-up and admin answers carry.
 * The larger views are put together from smaller ones: the level part is shared by all three, and
 * the item list by login and admin. Items and sessions are read through the caller's transaction,
 * while the account fields come from the record as it was loaded, so a record loaded before a
 * write shows the old values.
 */
#include "AccountView.h"

#include "OwnedItems.h"

namespace devserver {
namespace {

// What the login data and the admin view both end with: the items owned, then the level.
Json itemsAndLevel(Transaction& tx, const AccountRecord& account, const Settings& settings) {
    Json data = {{"items", OwnedItems::list(tx, account.id)}};
    // update() merges the keys into the same object, so the level fields sit beside "items" and
    // not in a nested object.
    data.update(AccountView::level(account, settings));
    return data;
}

}  // namespace

std::string AccountView::levelName(int levelId, const Settings& settings) {
    const LevelSetting* level = settings.level(levelId);
    // An id missing from the settings still gets a name: 9 becomes "Level 9".
    return level ? level->name : "Level " + std::to_string(levelId);
}

Json AccountView::level(const AccountRecord& account, const Settings& settings) {
    return Json{{"level_name", levelName(account.levelId, settings)},
                {"level_id", account.levelId},
                {"rating", account.rating}};
}

Json AccountView::loginData(Transaction& tx, const AccountRecord& account, const Settings& settings) {
    Json data = {{"customer_id", account.id},
                 {"user_name", account.userName},
                 {"first_name", account.firstName},
                 {"last_name", account.lastName},
                 {"email", account.email},
                 {"attempts_left", account.attempts},
                 {"coin_balance", account.coinText()}};
    data.update(itemsAndLevel(tx, account, settings));
    return data;
}

Json AccountView::checkUpData(const AccountRecord& account, const Settings& settings) {
    Json data = {{"attempts_left", account.attempts}, {"coin_balance", account.coinText()}};
    data.update(level(account, settings));
    return data;
}

Json AccountView::adminData(Transaction& tx, const AccountRecord& account, const Settings& settings) {
    Json devices = Json::array();
    // One entry per device, with its number of sessions and the newest creation time.
    // Accounts::login deletes the account's earlier sessions before it adds one, so right after a
    // login there is a single entry with a count of 1.
    Statement q(tx.handle(),
                "SELECT device_id, COUNT(*), MAX(created_at) FROM sessions WHERE account_id = ? "
                "GROUP BY device_id ORDER BY device_id",
                account.id);
    while (q.step())
        devices.push_back({{"device_id", q.text(0)}, {"sessions", q.integer(1)}, {"last_login", q.text(2)}});
    // The balance appears twice, as the number 250 in "coins" and as the string "250" in
    // "coin_balance".
    Json data = {{"customer_id", account.id},
                 {"user_name", account.userName},
                 {"email", account.email},
                 {"first_name", account.firstName},
                 {"last_name", account.lastName},
                 {"phone_number", account.phoneNumber},
                 {"address", account.address},
                 {"state", account.state},
                 {"dob", account.dob},
                 {"verified", account.verified},
                 {"banned", account.banned},
                 {"coins", account.coins},
                 {"coin_balance", account.coinText()},
                 {"attempts", account.attempts}};
    data.update(itemsAndLevel(tx, account, settings));
    data["devices"] = devices;
    // Just the path, without a host; Accounts::verificationStatus puts the site URL in front of
    // the same path.
    data["verify_path"] = "/web/verify/" + account.verifyToken;
    return data;
}

}  // namespace devserver
