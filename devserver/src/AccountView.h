#pragma once

#include "AccountRecord.h"
#include "Answer.h"
#include "Settings.h"

namespace devserver {

/// The account as each kind of answer shows it.
class AccountView {
  public:
    /// "data" of the login answer.
    static Json loginData(Transaction& tx, const AccountRecord& account, const Settings& settings);
    /// "data" of the check-up answer.
    static Json checkUpData(const AccountRecord& account, const Settings& settings);
    /// The level as {"level_name","level_id","rating"}.
    static Json level(const AccountRecord& account, const Settings& settings);
    /// Everything the admin surface shows, secrets left out (the verification link is not a secret there).
    static Json adminData(Transaction& tx, const AccountRecord& account, const Settings& settings);

    static std::string levelName(int levelId, const Settings& settings);
};

}  // namespace devserver
