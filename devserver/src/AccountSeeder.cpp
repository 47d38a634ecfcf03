/*
 * Creates, changes and shows accounts from JSON given by an administrator, without the checks and
 * steps of a normal registration. Creating inserts a complete row with default values and then
 * runs the same field-by-field routine that an update uses, so both treat a given field alike.
 * Each public call does its database work in one transaction and answers with the admin view.
 * Refusals are thrown as AdminError with an HTTP status.
 */
#include "AccountSeeder.h"

#include "AccountRecord.h"
#include "AccountView.h"
#include "AdminError.h"
#include "AdminInput.h"
#include "OwnedItems.h"
#include "PasswordHash.h"
#include "Tokens.h"

namespace devserver {
namespace {

constexpr std::int64_t kMaxCount = 1'000'000'000'000;

void allowAccountFields(const AdminInput& input) {
    input.allowOnly({"user_name", "email", "password", "first_name", "last_name", "phone_number", "address",
                     "state", "dob", "verified", "banned", "coins", "attempts", "items", "level_id",
                     "rating"});
}

// A missing password gives nullopt, which create() replaces with the default password and update()
// takes as no change; an empty one is refused. Both callers run this before they open their
// transaction, so the slow hashing does not hold it.
std::optional<std::string> passwordHashFor(const AdminInput& input, int iterations) {
    auto password = input.text("password");
    if (!password) return std::nullopt;
    if (password->empty()) throw AdminError(400, "password must not be empty");
    return PasswordHash::make(*password, iterations);
}

}  // namespace

Json AccountSeeder::create(const Json& spec) {
    AdminInput input(spec);
    allowAccountFields(input);
    auto userName = input.text("user_name");
    if (!userName || userName->empty()) throw AdminError(400, "user_name is required");
    auto given = passwordHashFor(input, settings_.passwordIterations);
    std::string hash = given ? *given : PasswordHash::make(kDefaultPassword, settings_.passwordIterations);
    return db_.transaction([&](Transaction& tx) {
        std::string email = input.text("email").value_or(*userName + "@example.test");
        if (AccountRecord::userNameTaken(tx, *userName)) throw AdminError(409, "user_name is taken");
        if (AccountRecord::emailTaken(tx, email)) throw AdminError(409, "email is taken");
        // The fixed values fill the fields that the spec may omit, and verified starts as 1.
        // apply() then overwrites whatever the spec does name.
        tx.run(
            "INSERT INTO accounts (user_name, email, first_name, last_name, phone_number, address, state, "
            "dob, "
            "password_hash, verified, verify_token, coins, attempts) "
            "VALUES (?, ?, 'Test', 'Player', '08000000000', '1 Test Street', 'Lagos', '2000-1-1', ?, 1, ?, "
            "?, ?)",
            *userName, email, hash, Tokens::random(), settings_.startingCoins, settings_.startingAttempts);
        std::int64_t id = tx.lastInsertId();
        OwnedItems::replace(tx, id, settings_.startingItems);
        // No hash is passed because the INSERT has already stored it. The user name and e-mail are
        // checked once more in there, but with this id left out, so the new row does not clash
        // with itself.
        apply(tx, id, spec, std::nullopt);
        // The row is loaded again because apply() writes to the table and not to a record in
        // memory.
        return AccountView::adminData(tx, *AccountRecord::load(tx, id), settings_);
    });
}

Json AccountSeeder::update(std::int64_t id, const Json& changes) {
    AdminInput input(changes);
    allowAccountFields(input);
    auto hash = passwordHashFor(input, settings_.passwordIterations);
    return db_.transaction([&](Transaction& tx) {
        // An UPDATE for an unknown id changes no rows and reports no error, so the account's
        // existence is tested first.
        if (!AccountRecord::load(tx, id)) throw AdminError(404, "no such account");
        apply(tx, id, changes, hash);
        return AccountView::adminData(tx, *AccountRecord::load(tx, id), settings_);
    });
}

// Writes just the fields present in the JSON, one UPDATE each, and leaves the others as they are.
// It relies on the caller's transaction to group these statements and on the caller to make sure
// that the id exists.
void AccountSeeder::apply(Transaction& tx, std::int64_t id, const Json& changes,
                          const std::optional<std::string>& passwordHash) {
    AdminInput input(changes);
    struct UniqueColumn {
        const char* name;
        bool (*taken)(Transaction&, const std::string&, std::int64_t);
    };
    // These two columns must be non-empty and unique, so each is paired with its own lookup. Only
    // the literal column names listed here are joined into the SQL text; the values are bound as
    // parameters.
    for (const UniqueColumn column : {UniqueColumn{"user_name", &AccountRecord::userNameTaken},
                                      UniqueColumn{"email", &AccountRecord::emailTaken}}) {
        auto value = input.text(column.name);
        if (!value) continue;
        if (value->empty()) throw AdminError(400, std::string(column.name) + " must not be empty");
        if (column.taken(tx, *value, id)) throw AdminError(409, std::string(column.name) + " is taken");
        tx.run(std::string("UPDATE accounts SET ") + column.name + " = ? WHERE id = ?", *value, id);
    }
    if (passwordHash) tx.run("UPDATE accounts SET password_hash = ? WHERE id = ?", *passwordHash, id);
    // Unlike the two columns above, these may be set to an empty string.
    for (const char* column : {"first_name", "last_name", "phone_number", "address", "state", "dob"}) {
        if (auto value = input.text(column)) {
            tx.run(std::string("UPDATE accounts SET ") + column + " = ? WHERE id = ?", *value, id);
        }
    }
    for (const char* column : {"verified", "banned"}) {
        if (auto value = input.boolean(column)) {
            tx.run(std::string("UPDATE accounts SET ") + column + " = ? WHERE id = ?", *value, id);
        }
    }
    if (auto coins = input.integer("coins", 0, kMaxCount))
        tx.run("UPDATE accounts SET coins = ? WHERE id = ?", *coins, id);
    if (auto attempts = input.integer("attempts", 0, 1'000'000)) {
        tx.run("UPDATE accounts SET attempts = ? WHERE id = ?", *attempts, id);
    }
    // The upper bound is the number of configured levels, so with five levels the ids 1 to 5 are
    // accepted. This presumes that level ids run from 1 without gaps.
    if (auto level = input.integer("level_id", 1, static_cast<std::int64_t>(settings_.levels.size()))) {
        tx.run("UPDATE accounts SET level_id = ? WHERE id = ?", *level, id);
    }
    // A rating may be negative, whereas coins and attempts start at 0.
    if (auto rating = input.integer("rating", -1'000'000, 1'000'000)) {
        tx.run("UPDATE accounts SET rating = ? WHERE id = ?", *rating, id);
    }
    if (auto items = input.items("items")) OwnedItems::replace(tx, id, *items);
}

Json AccountSeeder::view(std::int64_t id) {
    return db_.transaction([&](Transaction& tx) {
        auto account = AccountRecord::load(tx, id);
        if (!account) throw AdminError(404, "no such account");
        return AccountView::adminData(tx, *account, settings_);
    });
}

Json AccountSeeder::list() {
    return db_.transaction([&](Transaction& tx) {
        Json accounts = Json::array();
        // This statement stays open while adminData runs further queries on the same handle for
        // each row. The loaded record is dereferenced without a test because its id was read in
        // this same transaction.
        Statement q(tx.handle(), "SELECT id FROM accounts ORDER BY id");
        while (q.step())
            accounts.push_back(AccountView::adminData(tx, *AccountRecord::load(tx, q.integer(0)), settings_));
        return accounts;
    });
}

}  // namespace devserver
