#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Settings.h"

namespace devserver {

/// Registration, availability checks, login with one device per account, bearer tokens and the e-mail
/// verification state.
class Accounts {
  public:
    Accounts(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    Answer signup(const FormBody& form);
    Answer checkUserName(const FormBody& form);
    Answer checkEmail(const FormBody& form);
    /// A login from a device other than the one last logged in ends that device's sessions.
    Answer login(const FormBody& form);

    /// The account an "Authorization: Bearer <token>" header belongs to.
    std::optional<std::int64_t> authenticate(const std::string& authorizationHeader);

    /// The account's coins, attempts and level as they stand.
    Answer checkUp(std::int64_t accountId);

    /// "status" 0 not verified, 1 verified, 2 banned, and the page for the user in "link".
    Answer verificationStatus(std::int64_t accountId, const std::string& siteUrl);
    /// Marks the account the verification link belongs to as verified; its user name, or nothing.
    std::optional<std::string> verifyByLink(const std::string& token);

  private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
