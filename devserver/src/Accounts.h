#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "LoginThrottle.h"
#include "PasswordHash.h"
#include "Settings.h"

namespace devserver {

/// Registration, availability checks, login with one device per account, bearer tokens and the e-mail
/// verification state.
class Accounts {
  public:
    Accounts(Database& db, const Settings& settings)
        : db_(db),
          settings_(settings),
          throttle_(settings.loginFailuresAllowed, settings.loginAccountFailuresAllowed,
                    settings.loginLongestWaitSeconds),
          unknownNameHash_(PasswordHash::unmatchable(settings.passwordIterations)) {}

    Answer signup(const FormBody& form);
    Answer checkUserName(const FormBody& form);
    Answer checkEmail(const FormBody& form);
    /// A login ends every earlier session of the account, so one token is live at a time. Repeated
    /// failures are slowed down (429 while the caller has to wait).
    Answer login(const FormBody& form, const std::string& address);

    /// The account an "Authorization: Bearer <token>" header belongs to, while the token is within its
    /// lifetime.
    std::optional<std::int64_t> authenticate(const std::string& authorizationHeader);

    /// The account's coins, attempts and level as they stand.
    Answer checkUp(std::int64_t accountId);

    /// "status" 0 not verified, 1 verified, 2 banned, and the page for the user in "link".
    Answer verificationStatus(std::int64_t accountId, const std::string& siteUrl);
    /// Marks the account the verification link belongs to as verified; its user name, or nothing.
    std::optional<std::string> verifyByLink(const std::string& token);

  private:
    /// The SQLite date modifier that goes back one token lifetime from now.
    std::string lifetimeModifier() const;

    Database& db_;
    const Settings& settings_;
    LoginThrottle throttle_;
    // Checked in place of a password hash for a name nobody has, so that the answer takes as long.
    const std::string unknownNameHash_;
};

}  // namespace devserver
