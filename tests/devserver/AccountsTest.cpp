/*
 * Exercises the development server's account endpoints over its game and admin interfaces: signup,
 * availability checks, login, token checks and what ends up in the database. Tests create accounts
 * either through the signup endpoint, when its behaviour matters, or with seedAccount, and then
 * compare status codes and JSON fields. Refusals are driven from tables of cases, each expecting a
 * status and an "error" type.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

// GoogleTest builds a new fixture object for each test, so every test has its own DevServerProcess
// and no test may count on accounts made by another.
class Accounts : public ::testing::Test {
  protected:
    DevServerProcess server;
};

// Returns a copy of the form with one field's value replaced. A name the form does not have is not
// added, so a misspelt field would send the form unchanged.
Fields with(Fields form, const std::string& name, const std::string& value) {
    for (auto& [key, old] : form) {
        if (key == name) old = value;
    }
    return form;
}

TEST_F(Accounts, SignupCreatesAnUnverifiedAccountWithTheStartingStock) {
    Reply reply = server.post("/game/api/signup", signupForm("adaobi", "ada@example.com"));
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["type"], "success");
    // Asserted, not merely expected, because the id is converted to an integer for the admin
    // request that follows.
    ASSERT_TRUE(reply.json["data"]["customer_id"].is_number_integer());

    Reply account = server.admin(
        "GET", "/admin/accounts/" + std::to_string(reply.json["data"]["customer_id"].get<int>()));
    EXPECT_EQ(account.json["verified"], false);
    EXPECT_EQ(account.json["coins"], 500);
    EXPECT_EQ(account.json["attempts"], 5);
    // The arrays are compared element by element, so the order of the items counts as well.
    EXPECT_EQ(account.json["items"], Json({4, 5, 10}));
}

TEST_F(Accounts, SignupRefusalsNameEachFieldWithItsTexts) {
    ASSERT_EQ(server.post("/game/api/signup", signupForm("takenname", "taken@example.com")).status, 200);
    struct Case {
        std::string field, value, errorField, text;
    };
    // "field" is the one that is spoilt and "errorField" the one that must carry the text. They
    // differ for the confirmation: "s3cret-pasS" differs from the password in the case of its last
    // letter, and the complaint is filed under "password". Other values sit close to a limit, such
    // as ten digits where 11 are needed, or name an impossible day, such as 30 February.
    const Case cases[] = {
        {"first_name", "", "first_name", "The first name field is required."},
        {"last_name", "O", "last_name", "The last name must be at least 2 characters."},
        {"user_name", "abc", "user_name", "The user name must be at least 4 characters."},
        {"user_name", "TAKENNAME", "user_name", "The user name has already been taken."},
        {"user_name", "two words", "user_name",
         "The user name may only contain letters, numbers, dashes, dots and underscores."},
        {"phone_number", "0801234567", "phone_number", "The phone number must be 11 digits."},
        {"address", "ab", "address", "The address must be between 3 and 199 characters."},
        {"state", "", "state", "The state field is required."},
        {"password", "short", "password", "The password must be at least 8 characters."},
        {"password_confirmation", "s3cret-pasS", "password", "The password confirmation does not match."},
        {"dob", "--", "dob", "The dob field is required."},
        {"dob", "2001-2-30", "dob", "The dob is not a valid date."},
        {"dob", "2999-1-1", "dob", "The dob must be a date before today."},
        {"email", "ada@example", "email", "The email must be a valid email address."},
        {"email", "Taken@Example.com", "email", "The email has already been taken."},
    };
    // The name and address of the base form are not the taken ones, so a refusal can be put down
    // to the one field the case changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + "=" + c.value);
        Reply reply = server.post("/game/api/signup",
                                  with(signupForm("freshname", "fresh@example.com"), c.field, c.value));
        ASSERT_EQ(reply.status, 422);
        EXPECT_EQ(reply.json["type"], "error");
        EXPECT_TRUE(reply.json["message"].is_string());
        // Exactly one entry: the fields left alone must not be reported.
        ASSERT_EQ(reply.json["errors"].size(), 1u) << reply.body;
        const Json& texts = reply.json["errors"][c.errorField];
        ASSERT_TRUE(texts.is_array());
        // Searches the list instead of comparing it whole, since a field may break several rules
        // and carry a text for each.
        EXPECT_NE(std::find(texts.begin(), texts.end(), Json(c.text)), texts.end()) << reply.body;
    }
    // Only the account from the first signup exists, so none of the refused forms left one behind.
    EXPECT_EQ(server.admin("GET", "/admin/accounts").json.size(), 1u);
}

TEST_F(Accounts, AvailabilityChecksAnswerFreeAsSuccessAndTakenAs400) {
    ASSERT_EQ(server.post("/game/api/signup", signupForm("adaobi", "ada@example.com")).status, 200);
    struct Case {
        std::string endpoint, field, value;
        int status;
        std::string type;
    };
    // For both endpoints there is a free value, a taken one written in different case, and one
    // that fails validation. The last gives 422 and not 400, which keeps "taken" apart from "not a
    // usable value".
    const Case cases[] = {
        {"check_username", "user_name", "someoneelse", 200, "success"},
        {"check_username", "user_name", "AdaObi", 400, "error"},
        {"check_username", "user_name", "", 422, "error"},
        {"check_email", "email", "other@example.com", 200, "success"},
        {"check_email", "email", "ADA@example.com", 400, "error"},
        {"check_email", "email", "not-an-address", 422, "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint + " " + c.value);
        Reply reply = server.post("/game/api/" + c.endpoint, {{c.field, c.value}});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json["type"], c.type);
    }
}

// Checks JSON types as well as values, because clients depend on them: the balance is the string
// "500", the form StoreAnswer expects, while the ids and the attempts are numbers.
TEST_F(Accounts, LoginByEmailOrNameAnswersTheAccountWithTheAgreedTypes) {
    ASSERT_EQ(server.post("/game/api/signup", signupForm("adaobi", "ada@example.com")).status, 200);
    // Both go into the "email" field; the second is the user name in capitals, so the name is
    // matched whatever its case.
    for (const std::string name : {"ada@example.com", "ADAOBI"}) {
        Reply reply = server.post("/game/api/login",
                                  {{"email", name}, {"password", "s3cret-pass"}, {"device_id", "androidX"}});
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_TRUE(reply.json["access_token"].is_string());
        EXPECT_GE(reply.json["access_token"].get<std::string>().size(), 32u);
        const Json& data = reply.json["data"];
        EXPECT_TRUE(data["customer_id"].is_number_integer());
        EXPECT_TRUE(data["attempts_left"].is_number_integer());
        EXPECT_EQ(data["coin_balance"], "500");
        EXPECT_EQ(data["items"], Json({4, 5, 10}));
        EXPECT_EQ(data["level_name"], "Level 1");
        EXPECT_EQ(data["level_id"], 1);
        EXPECT_EQ(data["rating"], 0);
        EXPECT_EQ(data["user_name"], "adaobi");
    }
}

TEST_F(Accounts, LoginRefusals) {
    server.seedAccount({{"user_name", "adaobi"}});
    struct Case {
        Fields form;
        int status;
    };
    // A wrong password and an unknown name both give 401, so the status does not tell which one
    // was wrong. Leaving out the device id or the login name gives 422.
    const Case cases[] = {
        {{{"email", "adaobi"}, {"password", "wrong-password"}, {"device_id", "d"}}, 401},
        {{{"email", "nobody"}, {"password", "password123"}, {"device_id", "d"}}, 401},
        {{{"email", "adaobi"}, {"password", "password123"}}, 422},
        {{{"password", "password123"}, {"device_id", "d"}}, 422},
    };
    for (const auto& c : cases) {
        Reply reply = server.post("/game/api/login", c.form);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.json["type"], "error");
        // Checked for every refusal, so that an error answer cannot hand out a token by accident.
        EXPECT_FALSE(reply.json.contains("access_token"));
    }
}

// Follows one account through three logins, two on one device and one on another, and checks that
// only the latest token is accepted.
TEST_F(Accounts, ALoginOnAnotherDeviceEndsTheFirstDevicesToken) {
    auto id = server.seedAccount({{"user_name", "adaobi"}});
    Fields customer = {{"customer_id", std::to_string(id)}};
    std::string first = server.login("adaobi", "password123", "androidA");
    std::string again = server.login("adaobi", "password123", "androidA");
    EXPECT_NE(first, again);
    // A new login on the same device replaces its token.
    EXPECT_EQ(server.post("/game/api/check_up", customer, first).status, 401);
    EXPECT_EQ(server.post("/game/api/check_up", customer, again).status, 200);

    // "again" was accepted just above, so its refusal now is caused by the login on the second
    // device.
    std::string second = server.login("adaobi", "password123", "androidB");
    Reply old = server.post("/game/api/check_up", customer, again);
    EXPECT_EQ(old.status, 401);
    EXPECT_EQ(old.json["type"], "error");
    EXPECT_EQ(server.post("/game/api/check_up", customer, second).status, 200);
}

// Tells the two kinds of refusal apart: a missing or unknown token gives 401, a valid token of
// another account gives 403. The client reacts differently to them, as APIManager resets its data
// on an unauthorised answer but opens the shop on a 403.
TEST_F(Accounts, AuthorisedEndpointsRefuseMissingWrongAndForeignTokens) {
    auto id = server.seedAccount({{"user_name", "adaobi"}});
    server.seedAccount({{"user_name", "someone"}});
    std::string otherToken = server.login("someone");
    for (const std::string endpoint :
         {"can_access_competitive", "can_play_competitive", "override_attempt", "game_completed",
          "access_store", "buy_item", "check_up", "all_levels", "leaderboards"}) {
        SCOPED_TRACE(endpoint);
        // Only the customer id is sent, even to endpoints such as buy_item that take more, so the
        // token has to be judged before the other fields are.
        Fields customer = {{"customer_id", std::to_string(id)}};
        EXPECT_EQ(server.post("/game/api/" + endpoint, customer).status, 401);
        EXPECT_EQ(server.post("/game/api/" + endpoint, customer, "not-a-token").status, 401);
        Reply foreign = server.post("/game/api/" + endpoint, customer, otherToken);
        EXPECT_EQ(foreign.status, 403);
        EXPECT_EQ(foreign.json["type"], "error");
    }
}

// Both accounts sign up with the same password, which lets the test see whether the salt changes
// the stored hash.
TEST_F(Accounts, PasswordsAndTokensAreStoredOnlyAsSaltedDigests) {
    ASSERT_EQ(server.post("/game/api/signup", signupForm("first", "first@example.com")).status, 200);
    ASSERT_EQ(server.post("/game/api/signup", signupForm("second", "second@example.com")).status, 200);
    std::string token = server.login("first", "s3cret-pass");

    sqlite3* db = nullptr;
    // Reads the server's database file directly, because no answer of the server would show how
    // the values are stored. It is opened read-only so that the test cannot alter it.
    ASSERT_EQ(sqlite3_open_v2((server.folder() / "db.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::vector<std::string> hashes;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts ORDER BY id", -1, &q, nullptr);
    // Each text is copied into a std::string at once, as SQLite's pointer is valid only until the
    // next step or finalize.
    while (sqlite3_step(q) == SQLITE_ROW)
        hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    // All token hashes are joined into one string, so a single search below covers every session.
    std::string sessions;
    sqlite3_prepare_v2(db, "SELECT token_hash FROM sessions", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        sessions += reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    // Closed before the assertions, since a failing ASSERT returns from the test and would leave
    // the handle open.
    sqlite3_close(db);

    ASSERT_EQ(hashes.size(), 2u);
    for (const auto& hash : hashes) {
        // rfind with position 0 tests for a prefix: it gives 0 only when the hash starts with this
        // text.
        EXPECT_EQ(hash.rfind("pbkdf2_sha256$", 0), 0u) << hash;
        EXPECT_EQ(hash.find("s3cret-pass"), std::string::npos);
    }
    EXPECT_NE(hashes[0], hashes[1]) << "the same password must hash differently under different salts";
    // Without this, the search for the token would also pass on an empty table.
    EXPECT_FALSE(sessions.empty());
    EXPECT_EQ(sessions.find(token), std::string::npos);
}

}  // namespace
}  // namespace devserver_test
