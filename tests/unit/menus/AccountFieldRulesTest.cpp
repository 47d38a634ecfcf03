/*
 * Feeds tables of inputs to the account form's checks and date lists and compares the results with
 * the expected ones. A rule check answers with two things, whether the text passed and the message
 * to show, and the message may be absent. Lengths are counted in characters, so texts with
 * multi-byte UTF-8 letters sit beside plain ones near the limits. The day list follows month and
 * year, and it is tested both on picked cases and over the whole range of years offered.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/account/DateOfBirth.h"
#include "menus/account/FieldRules.h"
#include "menus/account/OnlineUIManager.h"

namespace {

using FieldRules::Rule;

struct TextCase {
    Rule rule;
    std::string text;
    bool passed;
    std::optional<std::string> message;  ///< nullopt: the message is left as it was
};

TEST(AccountFieldRules, EachTextRuleGivesItsMessageCountingCharactersNotBytes) {
    // Each row gets the same stored password; of the confirmation rows one equals it and one
    // differs in the last letter.
    const std::optional<std::string> password = "s3cret-pass";
    // Many rows stand in pairs around a limit. A user name needs 4 characters, so "adaz" passes
    // while "Zoë", 3 characters in 4 bytes, does not; an address passes with 199 characters and
    // fails with 200. The phone rule goes by length: 10 and 12 digits fail, and 11 characters pass
    // even with a letter among them. A passed text gives an empty message, which is not the same
    // as the nullopt of a refused address.
    const std::vector<TextCase> cases = {
        {Rule::LoginPassword, "", false, "password required"},
        {Rule::LoginPassword, "x", true, ""},
        {Rule::LoginEmail, "", false, "Email/Username"},
        {Rule::LoginEmail, "abc", false, "Invalid Email/Username"},
        {Rule::LoginEmail, "a@b", false, "Invalid Email/Username"},
        {Rule::LoginEmail, "abcd", true, ""},
        {Rule::LoginEmail, "éla", false, "Invalid Email/Username"},  // 4 bytes, 3 characters
        {Rule::LoginEmail, "a@bc.de", true, ""},
        {Rule::FirstName, "", false, "First name required"},
        {Rule::FirstName, "J", false, "First name is too short"},
        {Rule::FirstName, "李", false, "First name is too short"},
        {Rule::FirstName, "Jo", true, ""},
        {Rule::FirstName, "李明", true, ""},
        {Rule::LastName, "", false, "Last name required"},
        {Rule::LastName, "Ñ", false, "Last name is too short"},
        {Rule::LastName, "Ng", true, ""},
        {Rule::UserName, "", false, "Username required"},
        {Rule::UserName, "ada", false, "Username is too short"},
        {Rule::UserName, "adaz", true, ""},
        {Rule::UserName, "Zoë", false, "Username is too short"},
        {Rule::RegistrationEmail, "", false, ""},
        {Rule::RegistrationEmail, "ab@c.de", false, "Invalid Email"},
        {Rule::RegistrationEmail, "ab@cd.ef", true, ""},
        {Rule::Phone, "", false, ""},
        {Rule::Phone, "0801234567", false, "Invalid number"},
        {Rule::Phone, "080123456789", false, "Invalid number"},
        {Rule::Phone, "0801234567x", true, ""},
        {Rule::Address, "ab", false, std::nullopt},
        {Rule::Address, "", false, std::nullopt},
        {Rule::Address, "abc", true, ""},
        {Rule::Address, std::string(199, 'a'), true, ""},
        {Rule::Address, std::string(200, 'a'), false, std::nullopt},
        {Rule::Password, "", false, "Password required"},
        {Rule::Password, "1234567", false, "Minimum 8 character required"},
        {Rule::Password, "12345678", true, ""},
        {Rule::Password, "ñññññññ", false, "Minimum 8 character required"},  // 14 bytes
        {Rule::PasswordConfirmation, "", false, "Password required"},
        {Rule::PasswordConfirmation, "s3cret-pass", true, ""},
        {Rule::PasswordConfirmation, "s3cret-pasz", false, "Password mismatch"},
    };
    for (const TextCase& c : cases) {
        const FieldRules::Outcome outcome = FieldRules::check(c.rule, c.text, password);
        EXPECT_EQ(outcome.passed, c.passed) << static_cast<int>(c.rule) << " '" << c.text << "'";
        EXPECT_EQ(outcome.message, c.message) << static_cast<int>(c.rule) << " '" << c.text << "'";
    }
}

TEST(AccountFieldRules, TheConfirmationComparesWithThePasswordAsLastStored) {
    EXPECT_EQ(FieldRules::check(Rule::PasswordConfirmation, "1234567", std::string("1234567")).message,
              "Password mismatch")
        << "equal but too short";
    EXPECT_EQ(FieldRules::check(Rule::PasswordConfirmation, "12345678", std::nullopt).message,
              "Password mismatch")
        << "no password stored yet";
}

TEST(AccountFieldRules, TheEmailPatternTakesUnicodeWordCharactersOnlyWhereItHasThem) {
    struct Case {
        const char* email;
        bool valid;
    };
    // Some literals are split in two because a hex escape takes in all hex digits that follow it:
    // without the break, the b after \xBF and the d after \xA9 would become part of the escape.
    // The byte \xFF cannot occur in valid UTF-8, so that row stands for malformed text. The row
    // ending in a line feed catches a pattern whose end also matches before a final newline.
    const std::vector<Case> cases = {
        {"ab@cd.ef", true},
        {"a@cd.ef", true},
        {"john.doe.jr@mail.example.co", true},
        {"user@192.168.0.255", true},
        {"user@099.1.1.1", true},
        {"AB@CD.EF", true},
        {"my_name@mail.com", true},
        {"josé@example.com", true},
        {"naïve.ü@example.com", true},
        {"e\xCC\x81t\xC3\xA9@example.com", true},  // e + combining acute accent
        {"a\xE2\x80\xBF"
         "b@example.com",
         true},                                  // undertie, connector punctuation
        {"\xD9\xA1\xD9\xA2@example.com", true},  // Arabic-Indic digits one, two
        {"李明@example.com", true},
        {"a\xC2\xB2@example.com", false},  // superscript two is a number, not a digit
        {"ab@c.ef", false},
        {"ab@cd.efghi", false},
        {"1@cd.ef", false},
        {"ab@256.1.1.1", false},
        {"ab@cd.ef.", false},
        {"ab@cd.ef\n", false},
        {"ab@\xC3\xA9"
         "d.com",
         false},  // a label after the at sign starts with an ASCII letter
        {"ab cd@ef.gh", false},
        {"@cd.ef", false},
        {"ab@", false},
        {"", false},
        {"ab\xFF@cd.ef", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldRules::validateEmail(std::string(c.email)), c.valid) << c.email;
    EXPECT_FALSE(FieldRules::validateEmail(std::nullopt));
}

TEST(AccountDateOfBirth, DayListsFollowTheMonthAndForFebruaryTheYearOnShow) {
    struct Case {
        int month;
        const char* year;
        std::size_t days;
    };
    // Months count from 0, so 1 is February and 11 December. A year that is empty or not a number,
    // such as "20x4", gives February 28 days.
    const std::vector<Case> cases = {
        {0, "2023", 31}, {1, "2024", 29}, {1, "2023", 28}, {1, "1900", 29}, {1, "2000", 29}, {1, "", 28},
        {1, "20x4", 28}, {2, "", 31},     {3, "", 30},     {4, "", 31},     {5, "", 30},     {6, "", 31},
        {7, "", 31},     {8, "", 30},     {9, "", 31},     {10, "", 30},    {11, "", 31},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> days = DateOfBirth::dayList(c.month, c.year);
        // A wrong size ends the test here, which keeps the indexed reads below within the list.
        ASSERT_EQ(days.size(), c.days) << c.month << " " << c.year;
        EXPECT_EQ(days.front(), "1");
        EXPECT_EQ(days[8], "9") << "no leading zeros";
        EXPECT_EQ(days.back(), std::to_string(c.days));
    }
}

TEST(AccountDateOfBirth, EveryYearOfferedGetsTheRightFebruary) {
    // The first year is taken from a freshly built manager rather than repeated here, so the test
    // follows a change of MinYear.
    const int first = OnlineUIManager().MinYear;
    const std::vector<std::string> years = DateOfBirth::yearList(first, DateOfBirth::currentYear());
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(years.front(), std::to_string(first));
    EXPECT_EQ(years.back(), std::to_string(DateOfBirth::currentYear()));
    for (const std::string& year : years) {
        const int y = std::stoi(year);
        // The full Gregorian rule: 2024 and 2000 are leap years, 2023 and 2100 are not.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        EXPECT_EQ(DateOfBirth::dayList(1, year).size(), leap ? 29u : 28u) << year;
    }
    // A range whose first year lies after its last gives an empty list.
    EXPECT_TRUE(DateOfBirth::yearList(2030, 2029).empty());
}

}  // namespace
