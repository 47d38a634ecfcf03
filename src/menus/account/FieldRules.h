#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The advisory checks of the account forms' text fields. None of them blocks a submit; the server
/// does the binding validation.
namespace FieldRules {

enum class Rule {
    LoginPassword,
    LoginEmail,  ///< an e-mail address or a user name
    FirstName,
    LastName,
    UserName,
    RegistrationEmail,
    Phone,
    Address,
    Password,
    PasswordConfirmation,
};

struct Outcome {
    bool passed = false;
    /// The field's message afterwards: empty clears it; nullopt leaves it as it was.
    std::optional<std::string> message;
};

/// Checks `text` (lengths count characters, not bytes). `password` is the registration password as its
/// field last stored it; only the confirmation rule reads it.
Outcome check(Rule rule, std::string_view text, const std::optional<std::string>& password);

/// `text` without the blanks before and after it (spaces, tabs, no-break spaces) that a phone's keyboard
/// adds on its own.
std::string_view trimBlanks(std::string_view text);

/// The account e-mail pattern, matched against the whole text.
bool validateEmail(const std::optional<std::string>& email);

}  // namespace FieldRules
