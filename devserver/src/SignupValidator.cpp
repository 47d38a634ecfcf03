/*
 * Checks a registration form field by field and gathers the texts for the ones that fail. Each
 * field is read from the form and taken through a chain of tests that stops at its first failure,
 * except that the password may collect two texts. The chains are independent, so one bad field
 * does not hide another. The user name and e-mail chains end by asking the database, through the
 * caller's transaction, whether the value is taken.
 */
#include "SignupValidator.h"

#include <ctime>

#include "AccountRecord.h"
#include "FieldChecks.h"

namespace devserver {
namespace {

class ErrorList {
  public:
    // The first text for a field creates its list and later ones are appended, which lets one
    // field carry several.
    void add(const std::string& field, const std::string& text) { errors_[field].push_back(text); }
    // Moves the collected object out, so call it once, after the last add.
    Json take() { return std::move(errors_); }

  private:
    Json errors_ = Json::object();
};

// Accepts ASCII letters and digits by byte range, so the result does not depend on the locale and
// any byte of a multi-byte character is refused. An empty name passes; the caller has to test for
// that first.
bool userNameCharacters(const std::string& name) {
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '.' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

// Compares dates as single numbers of the form year-month-day, so 5 March 2010 becomes 20100305
// and the order of the numbers is the order of the dates. Today is taken in UTC, and today itself
// does not count as before.
bool beforeToday(int year, int month, int day) {
    std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    int todayKey = (today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday;
    return year * 10000 + month * 100 + day < todayKey;
}

// Adds at most one text for a name; lengths 2 and 50 are both accepted. The field is the form key,
// the label its wording in the text.
void checkName(ErrorList& errors, const FormBody& form, const std::string& field, const std::string& label) {
    std::string value = form.text(field);
    if (value.empty()) {
        errors.add(field, "The " + label + " field is required.");
    } else if (FieldChecks::characters(value) < SignupValidator::kMinNameLength) {
        errors.add(field, "The " + label + " must be at least 2 characters.");
    } else if (FieldChecks::characters(value) > 50) {
        errors.add(field, "The " + label + " may not be greater than 50 characters.");
    }
}

}  // namespace

Json SignupValidator::errors(const FormBody& form, Transaction& tx) {
    ErrorList errors;
    checkName(errors, form, "first_name", "first name");
    checkName(errors, form, "last_name", "last name");

    std::string userName = form.text("user_name");
    std::size_t userNameLength = FieldChecks::characters(userName);
    // The order matters: length and characters are settled first, so the database is asked only
    // about a well-formed name.
    if (userName.empty()) {
        errors.add("user_name", "The user name field is required.");
    } else if (userNameLength < kMinUserNameLength) {
        errors.add("user_name", "The user name must be at least 4 characters.");
    } else if (userNameLength > kMaxUserNameLength) {
        errors.add("user_name", "The user name may not be greater than 30 characters.");
    } else if (!userNameCharacters(userName)) {
        errors.add("user_name",
                   "The user name may only contain letters, numbers, dashes, dots and underscores.");
    } else if (AccountRecord::userNameTaken(tx, userName)) {
        errors.add("user_name", "The user name has already been taken.");
    }

    std::string phone = form.text("phone_number");
    bool phoneDigits = !phone.empty();
    // One byte that is not a digit turns the flag off for good. Once all bytes are digits, the
    // byte length below equals the number of digits.
    for (char c : phone) phoneDigits = phoneDigits && c >= '0' && c <= '9';
    if (phone.empty()) {
        errors.add("phone_number", "The phone number field is required.");
    } else if (!phoneDigits || phone.size() != kPhoneDigits) {
        errors.add("phone_number", "The phone number must be 11 digits.");
    }

    std::string address = form.text("address");
    if (address.empty()) {
        errors.add("address", "The address field is required.");
    } else if (FieldChecks::characters(address) < 3 || FieldChecks::characters(address) > 199) {
        errors.add("address", "The address must be between 3 and 199 characters.");
    }

    if (form.text("state").empty()) errors.add("state", "The state field is required.");

    std::string password = form.text("password");
    if (password.empty()) {
        errors.add("password", "The password field is required.");
    } else {
        // Two separate tests rather than a chain: a short password with a different confirmation
        // gets both texts.
        if (FieldChecks::characters(password) < kMinPasswordLength) {
            errors.add("password", "The password must be at least 8 characters.");
        }
        if (form.text("password_confirmation") != password) {
            errors.add("password", "The password confirmation does not match.");
        }
    }

    std::string dob = form.text("dob");
    // FieldChecks::date fills these in, and beforeToday reads them only after it has returned
    // true.
    int year = 0, month = 0, day = 0;
    // Two dashes with nothing around them count as a missing date, not a malformed one.
    if (dob.empty() || dob == "--") {
        errors.add("dob", "The dob field is required.");
    } else if (!FieldChecks::date(dob, year, month, day)) {
        errors.add("dob", "The dob is not a valid date.");
    } else if (!beforeToday(year, month, day)) {
        errors.add("dob", "The dob must be a date before today.");
    }

    std::string email = form.text("email");
    if (email.empty()) {
        errors.add("email", "The email field is required.");
    } else if (!FieldChecks::email(email)) {
        errors.add("email", "The email must be a valid email address.");
    } else if (AccountRecord::emailTaken(tx, email)) {
        errors.add("email", "The email has already been taken.");
    }
    return errors.take();
}

}  // namespace devserver
