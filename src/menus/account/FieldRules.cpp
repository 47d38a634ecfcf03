/*
 * Checks one account field at a time and returns whether it passes, together with the message to
 * show. check() picks the rule, measures the text with Utf8::length() and mostly leaves the choice
 * of message to byLength(). The email rules share one compiled pattern, whose word class is
 * widened before compiling.
 */
#include "menus/account/FieldRules.h"

#include "engine/Regex.h"
#include "menus/account/InputFiendValue.h"
#include "utf8/Utf8.h"

namespace FieldRules {

namespace {

/// A word character of the pattern is a Unicode letter, combining mark, decimal digit or connector
/// punctuation. PCRE2's own `\w` in Unicode mode also takes other numbers (such as "²") and, before
/// 10.43, no marks, so each `\w` is spelled out as those four properties.
std::string withUnicodeWordClass(std::string_view pattern) {
    std::string expanded;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Takes each backslash together with the character after it, so in an escaped backslash
        // followed by "w" the letter isn't mistaken for a word class.
        if (pattern[i] == '\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'w') {
                // Added without brackets, so it fits only inside a character class: [\w-] becomes
                // [\p{L}\p{M}\p{Nd}\p{Pc}-]. Outside one it would demand four characters in a row.
                expanded += "\\p{L}\\p{M}\\p{Nd}\\p{Pc}";
            } else {
                expanded += pattern.substr(i, 2);
            }
            ++i;
            continue;
        }
        expanded += pattern[i];
    }
    return expanded;
}

const engine::Regex& emailPattern() {
    // A function-local static, compiled at the first email check and reused afterwards.
    static const engine::Regex compiled(withUnicodeWordClass(InputFiendValue::MatchEmailPattern));
    return compiled;
}

Outcome byLength(bool passed, bool empty, const char* emptyText, const char* failText) {
    if (passed) return {true, ""};
    return {false, empty ? emptyText : failText};
}

}  // namespace

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    const auto blankAtFront = [&] {
        return !text.empty() &&
               (text.front() == ' ' || text.front() == '\t' || text.starts_with(kNoBreakSpace));
    };
    // The whole two-byte sequence is compared, because other letters can end in the same byte: "à"
    // is C3 A0 and stays. Once this test has passed, a last byte of A0 can only belong to a
    // no-break space, so the loop below may remove both bytes.
    const auto blankAtBack = [&] {
        return !text.empty() && (text.back() == ' ' || text.back() == '\t' || text.ends_with(kNoBreakSpace));
    };
    while (blankAtFront()) text.remove_prefix(text.front() == '\xC2' ? kNoBreakSpace.size() : 1);
    while (blankAtBack()) text.remove_suffix(text.back() == '\xA0' ? kNoBreakSpace.size() : 1);
    return text;
}

bool validateEmail(const std::optional<std::string>& email) {
    return email && emailPattern().matchesWhole(*email);
}

Outcome check(Rule rule, std::string_view text, const std::optional<std::string>& password) {
    const std::size_t length = Utf8::length(text);
    const bool empty = text.empty();
    switch (rule) {
        case Rule::LoginPassword:
            return byLength(!empty, empty, "password required", "password required");
        case Rule::LoginEmail:
            // Either test is enough, so a user name of four characters passes without being an
            // email, while "abc" fails.
            return byLength(validateEmail(std::string(text)) || length >= 4, empty, "Email/Username",
                            "Invalid Email/Username");
        case Rule::FirstName:
            return byLength(length >= 2, empty, "First name required", "First name is too short");
        case Rule::LastName:
            return byLength(length >= 2, empty, "Last name required", "Last name is too short");
        case Rule::UserName:
            return byLength(length >= 4, empty, "Username required", "Username is too short");
        case Rule::RegistrationEmail:
            // An empty field fails too, but with an empty message, so the form shows no complaint
            // before something is typed.
            return byLength(validateEmail(std::string(text)), empty, "", "Invalid Email");
        case Rule::Phone:
            return byLength(length == 11, empty, "", "Invalid number");
        case Rule::Address:
            // The address rule only ever clears its message.
            if (length >= 3 && length <= 199) return {true, ""};
            return {false, std::nullopt};
        case Rule::Password:
            return byLength(length >= 8, empty, "Password required", "Minimum 8 character required");
        case Rule::PasswordConfirmation:
            // The optional is tested first, so a password without a value fails before it is
            // dereferenced.
            return byLength(password && text == *password && length >= 8, empty, "Password required",
                            "Password mismatch");
    }
    // Reached only by a rule value outside the cases above; it fails without a message.
    return {false, std::nullopt};
}

}  // namespace FieldRules
