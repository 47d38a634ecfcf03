#pragma once

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"

namespace devserver {

/// The registration rules: for each field that breaks one, the texts that explain it, fields in form order.
class SignupValidator {
  public:
    /// An empty object when the form may create an account.
    static Json errors(const FormBody& form, Transaction& tx);

    static constexpr int kMinNameLength = 2;
    static constexpr int kMinUserNameLength = 4;
    static constexpr int kMaxUserNameLength = 30;
    static constexpr int kPhoneDigits = 11;
    static constexpr int kMinPasswordLength = 8;
};

}  // namespace devserver
