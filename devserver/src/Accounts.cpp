/*
 * Handles registration, login, bearer tokens and e-mail verification for players. A login creates
 * a random token, stores its digest in the sessions table and hands the token itself to the
 * client; later requests are matched to an account by digesting the token they bring. Password
 * hashing is kept outside the transactions, so signup and login each use one transaction before it
 * and another after it, and the second one checks again what may have changed.
 */
#include "Accounts.h"

#include <cctype>

#include "AccountRecord.h"
#include "AccountView.h"
#include "FieldChecks.h"
#include "OwnedItems.h"
#include "PasswordHash.h"
#include "SignupValidator.h"
#include "Tokens.h"

namespace devserver {

Answer Accounts::signup(const FormBody& form) {
    Json refused = db_.transaction([&](Transaction& tx) { return SignupValidator::errors(form, tx); });
    // Bad input is turned away here, before the cost of hashing is paid.
    if (!refused.empty()) return Answer::invalid(refused);
    // Hashing is slow on purpose, so it runs outside the database lock; the checks are made again after it
    // because another registration may have taken the name meanwhile.
    std::string passwordHash = PasswordHash::make(form.text("password"), settings_.passwordIterations);
    return db_.transaction([&](Transaction& tx) {
        Json errors = SignupValidator::errors(form, tx);
        if (!errors.empty()) return Answer::invalid(errors);
        // The verified column is not named, so it takes the table's default, whereas
        // AccountSeeder::create writes 1 outright.
        tx.run(
            "INSERT INTO accounts (user_name, email, first_name, last_name, phone_number, address, state, "
            "dob, "
            "password_hash, verify_token, coins, attempts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            form.text("user_name"), form.text("email"), form.text("first_name"), form.text("last_name"),
            form.text("phone_number"), form.text("address"), form.text("state"), form.text("dob"),
            passwordHash, Tokens::random(), settings_.startingCoins, settings_.startingAttempts);
        std::int64_t id = tx.lastInsertId();
        OwnedItems::replace(tx, id, settings_.startingItems);
        return Answer::success(
            Json{{"customer_id", id}, {"user_name", form.text("user_name")}, {"email", form.text("email")}},
            "Registered successfully. Please verify your email address.");
    });
}

// Only tells whether the name is free at this moment and reserves nothing; signup() makes its own
// checks.
Answer Accounts::checkUserName(const FormBody& form) {
    std::string name = form.text("user_name");
    if (name.empty()) return Answer::invalid(Json{{"user_name", {"The user name field is required."}}});
    bool taken = db_.transaction([&](Transaction& tx) { return AccountRecord::userNameTaken(tx, name); });
    if (taken)
        return Answer::error(400, "The user name has already been taken.", std::nullopt, Json::object());
    return Answer::success(Json::object(), "The user name is available.");
}

Answer Accounts::checkEmail(const FormBody& form) {
    std::string email = form.text("email");
    if (email.empty()) return Answer::invalid(Json{{"email", {"The email field is required."}}});
    if (!FieldChecks::email(email))
        return Answer::invalid(Json{{"email", {"The email must be a valid email address."}}});
    bool taken = db_.transaction([&](Transaction& tx) { return AccountRecord::emailTaken(tx, email); });
    if (taken) return Answer::error(400, "The email has already been taken.", std::nullopt, Json::object());
    return Answer::success(Json::object(), "The email is available.");
}

Answer Accounts::login(const FormBody& form, const std::string& address) {
    // All missing fields are collected first, so one answer reports them together.
    Json errors = Json::object();
    if (form.text("email").empty()) errors["email"] = {"The email field is required."};
    if (form.text("password").empty()) errors["password"] = {"The password field is required."};
    if (form.text("device_id").empty()) errors["device_id"] = {"The device id field is required."};
    if (!errors.empty()) return Answer::invalid(errors);

    // What the steps after the first transaction need from it. The hash has its own query because
    // AccountRecord does not carry it.
    struct Stored {
        std::int64_t id;
        std::string hash;
        bool knownDevice;
    };
    const std::string device = form.text("device_id");
    auto stored = db_.transaction([&](Transaction& tx) -> std::optional<Stored> {
        auto account = AccountRecord::findByLogin(tx, form.text("email"));
        if (!account) return std::nullopt;
        Statement hash(tx.handle(), "SELECT password_hash FROM accounts WHERE id = ?", account->id);
        // The result needs no test: the account was found just above in the same transaction.
        hash.step();
        Statement session(tx.handle(), "SELECT 1 FROM sessions WHERE account_id = ? AND device_id = ?",
                          account->id, device);
        // A device counts as known while it has a row in sessions. That query ignores the age of
        // the row, so an expired session which has not been deleted yet still counts.
        return Stored{account->id, hash.text(0), session.step()};
    });
    // Unknown names are throttled like known ones, so the answers do not tell which accounts exist.
    const LoginAttempt attempt{stored ? std::string("id ").append(std::to_string(stored->id))
                                      : std::string("name ").append(form.text("email")),
                               address, device, stored && stored->knownDevice};
    // Asked before the password is looked at, so during a wait even the right password gets 429,
    // no hash is computed and no further failure is recorded.
    if (auto wait = throttle_.waitBeforeTry(attempt)) {
        std::string message = "Too many failed logins. Please try again in ";
        message.append(std::to_string(*wait)).append(*wait == 1 ? " second." : " seconds.");
        return Answer::error(429, message);
    }
    // The slow check runs outside the database lock, and for a name nobody has as well.
    const bool matches =
        PasswordHash::matches(form.text("password"), stored ? stored->hash : unknownNameHash_);
    // Both tests are needed: a password that happens to match unknownNameHash_ must not log anyone
    // in, and the code below dereferences stored.
    if (!stored || !matches) {
        throttle_.failed(attempt);
        return Answer::error(401, "Invalid credentials");
    }
    throttle_.succeeded(attempt);

    std::string token = Tokens::random();
    return db_.transaction([&](Transaction& tx) {
        // Loaded again because the account may have been removed or changed while the password was
        // being checked outside a transaction.
        auto account = AccountRecord::load(tx, stored->id);
        if (!account) return Answer::error(401, "Invalid credentials");
        // Ends the account's earlier sessions on every device, so one login leaves one valid
        // token. The same statement clears expired sessions of all accounts; its "<=" is the exact
        // opposite of the ">" in authenticate().
        tx.run("DELETE FROM sessions WHERE account_id = ? OR created_at <= datetime('now', ?)", account->id,
               lifetimeModifier());
        // The table gets only the digest, so the token cannot be read back from it later; this
        // answer is the one place where the client receives it.
        tx.run("INSERT INTO sessions (token_hash, account_id, device_id) VALUES (?, ?, ?)",
               Tokens::digest(token), account->id, device);
        return Answer::plainJson(200, Json{{"type", "success"},
                                           {"message", "Login successful"},
                                           {"access_token", token},
                                           {"token_type", "Bearer"},
                                           {"data", AccountView::loginData(tx, *account, settings_)}});
    });
}

// Builds the modifier for SQLite's datetime(): a lifetime of 3600 gives "-3600 seconds", which
// makes the cutoff one hour ago.
std::string Accounts::lifetimeModifier() const {
    return std::string("-").append(std::to_string(settings_.tokenLifetimeSeconds)).append(" seconds");
}

// Gives the account id for an "Authorization" value, or nullopt when the scheme is wrong, the
// token is missing or unknown, or the session has expired. It does not load the account, so
// callers must cope with an id whose row is gone.
std::optional<std::int64_t> Accounts::authenticate(const std::string& authorizationHeader) {
    // Must stay in lower case, since each header character is lowered before the comparison;
    // "Bearer x" and "BEARER x" both pass. The space belongs to the scheme.
    static constexpr std::string_view kScheme = "bearer ";
    // Seven characters or fewer leave no room for a token, and the test also keeps the loop below
    // within the header.
    if (authorizationHeader.size() <= kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold.
        if (std::tolower(static_cast<unsigned char>(authorizationHeader[i])) != kScheme[i])
            return std::nullopt;
    }
    // Everything after the first space is digested as it stands, so an extra space would count as
    // part of the token and find no session.
    std::string digest = Tokens::digest(authorizationHeader.substr(kScheme.size()));
    return db_.transaction([&](Transaction& tx) -> std::optional<std::int64_t> {
        Statement q(
            tx.handle(),
            "SELECT account_id FROM sessions WHERE token_hash = ? AND created_at > datetime('now', ?)",
            digest, lifetimeModifier());
        if (!q.step()) return std::nullopt;
        return q.integer(0);
    });
}

Answer Accounts::checkUp(std::int64_t accountId) {
    auto account = db_.transaction([&](Transaction& tx) { return AccountRecord::load(tx, accountId); });
    // The session can outlive this load's view of the account: if the row is gone, the caller is
    // treated as not logged in.
    if (!account) return Answer::unauthenticated();
    return Answer::success(AccountView::checkUpData(*account, settings_));
}

Answer Accounts::verificationStatus(std::int64_t accountId, const std::string& siteUrl) {
    auto account = db_.transaction([&](Transaction& tx) { return AccountRecord::load(tx, accountId); });
    if (!account) return Answer::unauthenticated();
    // A ban outranks verification, so an account that is both banned and verified reports 2.
    // Otherwise 1 means verified and 0 not yet verified.
    int status = account->banned ? 2 : account->verified ? 1 : 0;
    // The link fits the status: the verification page for 0, the contact page for 2 and the home
    // page for 1.
    std::string link = status == 0   ? siteUrl + "/web/verify/" + account->verifyToken
                       : status == 2 ? siteUrl + "/web/contact"
                                     : siteUrl + "/";
    return Answer::success(Json{{"status", status}, {"link", link}});
}

// Marks the account with this token as verified and returns its user name, or nullopt if no
// account has the token. The token is kept, so opening the same link again succeeds with the same
// result.
std::optional<std::string> Accounts::verifyByLink(const std::string& token) {
    return db_.transaction([&](Transaction& tx) -> std::optional<std::string> {
        auto account = AccountRecord::findByVerifyToken(tx, token);
        if (!account) return std::nullopt;
        tx.run("UPDATE accounts SET verified = 1 WHERE id = ?", account->id);
        return account->userName;
    });
}

}  // namespace devserver
