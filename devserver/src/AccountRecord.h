#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Database.h"

namespace devserver {

/// One row of the accounts table, as the endpoints read it.
struct AccountRecord {
    std::int64_t id = 0;
    std::string userName;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string phoneNumber;
    std::string address;
    std::string state;
    std::string dob;
    bool verified = false;
    bool banned = false;
    std::string verifyToken;
    std::int64_t coins = 0;
    int attempts = 0;
    int levelId = 1;
    int rating = 0;

    static std::optional<AccountRecord> load(Transaction& tx, std::int64_t id);
    /// By e-mail address or user name, either in any letter case.
    static std::optional<AccountRecord> findByLogin(Transaction& tx, const std::string& emailOrUserName);
    static std::optional<AccountRecord> findByVerifyToken(Transaction& tx, const std::string& token);
    static bool userNameTaken(Transaction& tx, const std::string& userName, std::int64_t exceptId = 0);
    static bool emailTaken(Transaction& tx, const std::string& email, std::int64_t exceptId = 0);

    /// The coin balance as the API writes it: a decimal number in a JSON string.
    std::string coinText() const { return std::to_string(coins); }
};

}  // namespace devserver
