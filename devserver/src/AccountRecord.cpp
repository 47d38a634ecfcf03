/*
 * Reads rows of the accounts table into AccountRecord values and tells whether a user name or
 * e-mail address is in use. The lookups by id, login and verification token differ only in their
 * WHERE text; one shared helper runs the query and copies the columns. Everything runs on the
 * caller's transaction, so the caller decides which checks and writes belong together.
 */
#include "AccountRecord.h"

namespace devserver {
namespace {

// selectOne reads these columns by position, from id at 0 to rating at 15, so a column added in
// the middle shifts every index after it. The trailing space lets the WHERE text follow directly.
constexpr const char* kColumns =
    "SELECT id, user_name, email, first_name, last_name, phone_number, address, state, dob, verified, "
    "banned, "
    "verify_token, coins, attempts, level_id, rating FROM accounts ";

template <class... Args>
std::optional<AccountRecord> selectOne(Transaction& tx, const std::string& where, const Args&... args) {
    Statement q(tx.handle(), std::string(kColumns) + where, args...);
    if (!q.step()) return std::nullopt;
    AccountRecord a;
    a.id = q.integer(0);
    a.userName = q.text(1);
    a.email = q.text(2);
    a.firstName = q.text(3);
    a.lastName = q.text(4);
    a.phoneNumber = q.text(5);
    a.address = q.text(6);
    a.state = q.text(7);
    a.dob = q.text(8);
    a.verified = q.integer(9) != 0;
    a.banned = q.integer(10) != 0;
    a.verifyToken = q.text(11);
    a.coins = q.integer(12);
    a.attempts = static_cast<int>(q.integer(13));
    a.levelId = static_cast<int>(q.integer(14));
    a.rating = static_cast<int>(q.integer(15));
    return a;
}

}  // namespace

std::optional<AccountRecord> AccountRecord::load(Transaction& tx, std::int64_t id) {
    return selectOne(tx, "WHERE id = ?", id);
}

std::optional<AccountRecord> AccountRecord::findByLogin(Transaction& tx, const std::string& emailOrUserName) {
    // One text can match two rows, as the e-mail of one account and the user name of another; the
    // lowest id wins then.
    return selectOne(tx, "WHERE email = ? OR user_name = ? ORDER BY id LIMIT 1", emailOrUserName,
                     emailOrUserName);
}

std::optional<AccountRecord> AccountRecord::findByVerifyToken(Transaction& tx, const std::string& token) {
    return selectOne(tx, "WHERE verify_token = ?", token);
}

bool AccountRecord::userNameTaken(Transaction& tx, const std::string& userName, std::int64_t exceptId) {
    return Statement(tx.handle(), "SELECT 1 FROM accounts WHERE user_name = ? AND id <> ?", userName,
                     exceptId)
        .step();
}

bool AccountRecord::emailTaken(Transaction& tx, const std::string& email, std::int64_t exceptId) {
    return Statement(tx.handle(), "SELECT 1 FROM accounts WHERE email = ? AND id <> ?", email, exceptId)
        .step();
}

}  // namespace devserver
