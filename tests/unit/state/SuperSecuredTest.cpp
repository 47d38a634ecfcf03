/*
 * Checks the encrypted settings: names and values are encrypted to Base64 text, kept in an SQLite
 * file by PreferenceStore and read back as text, integers or floats. SuperSecured is static;
 * configure derives the key from the device and the salt, and the later calls use that key with
 * the store and log given then. The fixture therefore opens a store and configures anew before
 * each test. Many checks go round the getters and read or write the store directly, to see the
 * exact stored form or to plant damaged values.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "state/SuperSecured.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;

// The encrypted texts written out in the tests were made with these three values, so changing one
// of them means making those texts again. The salt must be 8 ASCII characters and the IV 16.
constexpr const char* kDevice = "test-device-0001";
constexpr const char* kSalt = "kU9#pL2x";
constexpr const char* kIv = "Qm7$wE4rT1yZ8nB3";

class SuperSecuredTest : public testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        // The store has to be open before configure, which is handed the object itself.
        store_ = PreferenceStore::open(folder_ / "prefs.sqlite");
        configureFor(kDevice);
    }

    void configureFor(const std::string& device) {
        SuperSecured::configure(*store_, device, kSalt, kIv, log_);
    }

    // What the store holds under the encrypted name, decrypted.
    std::optional<std::string> storedText(std::string_view key) {
        // Gives nothing both when the entry is missing and when its content can't be decrypted.
        const auto stored = store_->get(SuperSecured::Encrypt(key));
        return stored ? SuperSecured::Decrypt(*stored) : std::nullopt;
    }

    std::vector<std::string> logLines() {
        // Taking the lines empties the log, so they are collected here; a later call still sees
        // what the test logged earlier.
        for (auto& line : log_.takeLines()) logLines_.push_back(std::move(line));
        return logLines_;
    }

    void expectLogNeverContains(std::string_view secret) {
        // The secret must not be empty, because an empty text is found in every line.
        for (const auto& line : logLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // Declared before store_ and so destroyed after it: the database is closed while its folder
    // still exists.
    TempFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
    engine::DebugLog log_;
    std::vector<std::string> logLines_;
};

// Made once with the command-line tool, so that the cipher is checked against an independent one:
//   openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:test-device-0001 -kdfopt 'salt:kU9#pL2x'
//     -kdfopt iter:1000 PBKDF2
//   = 53164629DFBED09C92F2FBC5FBF3433E84C07D7AB5F097B3A065C64B3EE2153D
//   (printf '%s' TEXT; head -c PAD /dev/zero) | openssl enc -aes-256-cbc -nopad -K <key above>
//     -iv 516d3724774534725431795a386e4233 | base64 -w0
// with PAD the zero bytes up to the next multiple of 16.
TEST_F(SuperSecuredTest, MatchesTheOpensslToolBlockForBlock) {
    struct Vector {
        std::string plain;
        std::string encrypted;
    };
    // Zero bytes fill the last block and no extra block is added, so 16 bytes stay 16 (24 Base64
    // characters) and 17 become 32 (44 characters). An empty text has no block at all. The IV is
    // fixed, so equal first blocks give equal output: the 16-byte and 17-byte texts share their
    // beginning.
    const std::vector<Vector> vectors = {
        {"", ""},
        {"login", "MbWM4lJimuLNllsvkfhAJQ=="},
        {"Level 1", "3GRzrdF2aKiF9aVJjObN5A=="},
        {"0123456789abcdef", "VVXiRF4k3ysEUDnvg3Uu3w=="},  // 16 bytes: one block, 24 characters
        {"0123456789abcdefg", "VVXiRF4k3ysEUDnvg3Uu3wYRdUyvpqo+cwXVXX7/qx8="},  // 17 bytes: two blocks
        {"Grüße, ₦500", "k5RQi31J2SoGQSobuUcjyw=="},
    };
    for (const auto& [plain, encrypted] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(SuperSecured::Encrypt(plain), encrypted);
        EXPECT_EQ(SuperSecured::Decrypt(encrypted), plain);
    }
}

TEST_F(SuperSecuredTest, TextsComeBackAsStoredWithoutTrailingNuls) {
    SuperSecured::Set("user_name", "");
    // An empty text is stored as an entry of its own, not dropped; that is why the read gives ""
    // and not the default.
    EXPECT_EQ(store_->get(SuperSecured::Encrypt("user_name")), "");
    EXPECT_EQ(SuperSecured::GetString("user_name", "absent"), "");

    // Seven bytes: "token" and two NULs. Decryption can't tell these from the zero padding and
    // removes them, while the NUL inside "a\0b" survives because a byte follows it.
    SuperSecured::Set("access_token", std::string("token\0\0", 7));
    EXPECT_EQ(SuperSecured::GetString("access_token", ""), "token");
    SuperSecured::Set("access_token", std::string("a\0b", 3));
    EXPECT_EQ(SuperSecured::GetString("access_token", ""), std::string("a\0b", 3));

    // The same name always lands on the same stored entry.
    SuperSecured::Set("level_name", "Level 2");
    SuperSecured::Set("level_name", "Level 3");
    EXPECT_EQ(SuperSecured::Encrypt("level_name"), SuperSecured::Encrypt("level_name"));
    // Five writes under three names leave three entries. This relies on encryption being
    // repeatable: a name that encrypted differently each time would never be found again.
    EXPECT_EQ(store_->entries().size(), 3u);
    EXPECT_EQ(SuperSecured::GetString("level_name", "Level 1"), "Level 3");
}

TEST_F(SuperSecuredTest, NumbersAreStoredAsDecimalText) {
    SuperSecured::Set("rating", std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(storedText("rating"), "-2147483648");
    EXPECT_EQ(SuperSecured::GetInt("rating", 0), std::numeric_limits<std::int32_t>::min());

    // Floats keep three decimals, so 0.1234 comes back as 0.123 and the rest is lost.
    SuperSecured::Set("PracticeBestTime", 0.1234f);
    EXPECT_EQ(storedText("PracticeBestTime"), "0.123");
    EXPECT_EQ(SuperSecured::GetFloat("PracticeBestTime", 0), 0.123f);

    // This setter takes the number as text, parses it and stores it in the standard form, so "150"
    // becomes "150.000". Spaces around the number and an exponent are accepted: " 1.25e2\n" is
    // 125.
    SuperSecured::SetFloat("coin_balance", "150");
    EXPECT_EQ(storedText("coin_balance"), "150.000");
    SuperSecured::SetFloat("coin_balance", " 1.25e2\n");
    EXPECT_EQ(SuperSecured::GetFloat("coin_balance", 0), 125.0f);
}

TEST(SuperSecuredFormat, WritesThreeDecimalsRoundingHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    // Rounding works on the exact binary value of the float, not on the decimal written in the
    // source. 0.0625 is exactly 1/16, a true half, and goes up to 0.063. 16777217 is 2^24 + 1,
    // which no float can hold, so the value is already 16777216. Large values are written out in
    // full without an exponent, and a negative value that rounds to zero keeps its sign.
    const std::vector<Case> cases = {
        {12.5f, "12.500"},
        {0.1234f, "0.123"},
        {0.0625f, "0.063"},    // an exact half
        {-0.0625f, "-0.063"},  // away from zero on both sides
        {1.0005f, "1.000"},    // stored as 1.00049996..., below the half
        {0.0005f, "0.001"},    // stored as 0.000500000023..., above it
        {-1.5f, "-1.500"},
        {0.0f, "0.000"},
        {-0.0f, "-0.000"},
        {-0.0004f, "-0.000"},
        {16777217.0f, "16777216.000"},
        {3.4028235e38f, "340282346638528859811704183484516925440.000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(SuperSecured::FormatF3(value), text) << value;
    // NaN and infinity have no stored form, and the empty text stands for that.
    EXPECT_EQ(SuperSecured::FormatF3(std::numeric_limits<float>::quiet_NaN()), "");
    EXPECT_EQ(SuperSecured::FormatF3(-std::numeric_limits<float>::infinity()), "");
}

TEST_F(SuperSecuredTest, AFreshStoreGivesTheCallersDefaults) {
    EXPECT_EQ(SuperSecured::GetInt("level_id", 1), 1);
    EXPECT_EQ(SuperSecured::GetString("level_name", "Level 1"), "Level 1");
    EXPECT_EQ(SuperSecured::GetInt("CurrentBackground", 4), 4);
    EXPECT_EQ(SuperSecured::GetFloat("coin_balance", 0), 0.0f);
    // A missing entry is a normal state and is not logged, unlike one that can't be read.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SuperSecuredTest, AnotherDeviceCannotReachTheEntries) {
    const std::string here = SuperSecured::Encrypt("login");
    SuperSecured::Set("login", 1);
    // Made like the vectors above with pass:other-device (key AEFDB65E…CE006).
    configureFor("other-device");
    EXPECT_EQ(SuperSecured::Encrypt("login"), "zpE7P3+cKV/C7s9GFsjdbA==");
    EXPECT_NE(SuperSecured::Encrypt("login"), here);
    // Under the other key the name encrypts to a different text, so the lookup finds nothing and
    // the default comes back. The old entry itself stays in the store, as the count below shows.
    EXPECT_EQ(SuperSecured::GetInt("login", 0), 0);
    EXPECT_EQ(store_->entries().size(), 1u);

    configureFor(kDevice);
    // The key depends only on the values configured, so going back to the first device makes the
    // entry readable again.
    EXPECT_EQ(SuperSecured::GetInt("login", 0), 1);
}

TEST_F(SuperSecuredTest, TheForcedLogoutWipeLeavesOnlyTheBoosterFlags) {
    SuperSecured::Set("tnc", 1);
    SuperSecured::Set("Sound", 0);
    SuperSecured::Set("CurrentPlayer", 3);
    SuperSecured::Set("item_14", 1);
    SuperSecured::Set("PracticeBestTime", 12.5f);
    SuperSecured::Set("access_token", "token");
    // Written past SuperSecured under a plain name, to show that DeleteAll empties the whole store
    // and not only the entries it could decrypt.
    ASSERT_TRUE(store_->set("written under another key", "x"));

    SuperSecured::DeleteAll();
    // The flags are written after the wipe; in the opposite order they would be deleted with the
    // rest.
    for (const char* item : {"item_14", "item_15", "item_16"}) SuperSecured::Set(item, 0);

    EXPECT_EQ(store_->entries().size(), 3u);
    // Each default differs from the expected result or from the value stored before the wipe, so a
    // surviving entry would show. For item_14 the default is 1, and the expected 0 can only come
    // from the flag written afterwards.
    EXPECT_EQ(SuperSecured::GetInt("tnc", 0), 0);
    EXPECT_EQ(SuperSecured::GetInt("Sound", 1), 1);
    EXPECT_EQ(SuperSecured::GetInt("CurrentPlayer", 1), 1);
    EXPECT_EQ(SuperSecured::GetInt("item_14", 1), 0);
    EXPECT_EQ(SuperSecured::GetFloat("PracticeBestTime", 0), 0.0f);
    EXPECT_EQ(SuperSecured::GetString("access_token", "none"), "none");
}

// Values that the game never writes but a damaged or edited file may hold: each read gives the default,
// says so in the log without the value, and nothing else changes.
TEST_F(SuperSecuredTest, UnreadableStoredValuesGiveTheDefault) {
    struct Case {
        const char* what;
        std::string stored;  // exactly as it stands in the store
    };
    // The texts are chosen to be unreadable both as an integer and as a float, because the loop
    // asks for both. They fail at different stages: the Base64 form, the block size ("QUJD"
    // decodes to 3 bytes), the UTF-8 check or the number itself. 1e39 is past the largest float,
    // about 3.4e38.
    const std::vector<Case> cases = {
        {"not Base64", "not base64!!"},
        {"Base64 with a line break", "MbWM4lJimuLN\nllsvkfhAJQ=="},
        {"Base64 without padding", "MbWM4lJimuLNllsvkfhAJQ"},
        {"not whole blocks", "QUJD"},
        {"not UTF-8", SuperSecured::Encrypt("\xff\xfe")},
        {"a truncated UTF-8 sequence", SuperSecured::Encrypt("12\xe2\x82")},
        {"empty text", SuperSecured::Encrypt("")},
        {"trailing garbage", SuperSecured::Encrypt("12abc")},
        {"a fraction", SuperSecured::Encrypt("12.5x")},
        {"beyond any float", SuperSecured::Encrypt("1e39")},
        {"not a finite number", SuperSecured::Encrypt("nan")},
        {"a sign alone", SuperSecured::Encrypt("-")},
    };
    for (const auto& [what, stored] : cases) {
        SCOPED_TRACE(what);
        // Planted straight in the store, since the setters would encrypt the value and so could
        // not produce these entries.
        ASSERT_TRUE(store_->set(SuperSecured::Encrypt("rating"), stored));
        EXPECT_EQ(SuperSecured::GetInt("rating", 7), 7);
        EXPECT_EQ(SuperSecured::GetFloat("rating", 2.5f), 2.5f);
    }
    for (const char* secret : {"12abc", "12.5x", "1e39"}) expectLogNeverContains(secret);

    // Integers must be whole and fit 32 bits.
    for (const char* text : {"2147483648", "-2147483649", "12.5", "0x10", "1e3", "+-1"}) {
        SCOPED_TRACE(text);
        // The text is properly encrypted here, so only the reading of the number can refuse it.
        // 2147483648 is one too many for 32 bits, and 1e3 is refused although its value is whole.
        ASSERT_TRUE(store_->set(SuperSecured::Encrypt("rating"), SuperSecured::Encrypt(text)));
        EXPECT_EQ(SuperSecured::GetInt("rating", 7), 7);
    }
    // Forms the platform's own number reading accepts.
    for (const auto& [text, value] :
         std::vector<std::pair<const char*, int>>{{" 42\n", 42}, {"+5", 5}, {"-0", 0}}) {
        ASSERT_TRUE(store_->set(SuperSecured::Encrypt("rating"), SuperSecured::Encrypt(text)));
        EXPECT_EQ(SuperSecured::GetInt("rating", 7), value) << text;
    }
    // Three bytes are no whole block, and Decrypt reports that as no value rather than as an empty
    // text.
    EXPECT_EQ(SuperSecured::Decrypt("QUJD"), std::nullopt);
}

TEST_F(SuperSecuredTest, ANonNumberIsNotStoredAndKeepsTheOldValue) {
    SuperSecured::SetFloat("coin_balance", "12.5");
    // The refused texts include a decimal comma, an overflow, and 0x1p3, the hexadecimal form of 8
    // that the C library's own parser would accept.
    for (const char* text : {"", "abc", "12,5", "1.5.2", "inf", "NaN", "1e39", "0x1p3"}) {
        SCOPED_TRACE(text);
        SuperSecured::SetFloat("coin_balance", text);
        EXPECT_EQ(storedText("coin_balance"), "12.500");
    }
    // The overload that takes a float refuses as well; infinity has no text to store.
    SuperSecured::Set("coin_balance", std::numeric_limits<float>::infinity());
    EXPECT_EQ(storedText("coin_balance"), "12.500");
    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    // The last line belongs to the infinity above. It names the entry, so that the failure can be
    // traced, but not the value.
    EXPECT_NE(lines.back().find("coin_balance"), std::string::npos);
    expectLogNeverContains("abc");
}

// A write the store refuses (here: another process holds the file's write lock) is logged without the
// value and leaves the stored one in place.
TEST_F(SuperSecuredTest, ARefusedWriteIsLoggedWithoutItsValue) {
    SuperSecured::Set("access_token", "old-token");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
    // store's own write fails while this transaction is open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    SuperSecured::Set("access_token", "new-secret-token");
    // Releases the lock before the value is read back.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(SuperSecured::GetString("access_token", ""), "old-token");
    const auto lines = logLines();
    // One line in all: the first, successful write logs nothing and the refused one logs once.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("access_token"), std::string::npos);
    expectLogNeverContains("new-secret-token");
}

TEST_F(SuperSecuredTest, DerivesTheKeyOncePerConfiguration) {
    // The count runs on over the whole process, so only the difference means anything.
    const auto before = SuperSecured::keyDerivationCount();
    // Derivation takes 1000 rounds of hashing, too much to repeat for each read and write; the
    // hundred calls here must all use the key made by configure.
    for (int i = 0; i < 50; ++i) {
        SuperSecured::Set("rating", i);
        EXPECT_EQ(SuperSecured::GetInt("rating", -1), i);
    }
    EXPECT_EQ(SuperSecured::keyDerivationCount(), before);
    configureFor(kDevice);
    // Configuring again derives again, even with the same values.
    EXPECT_EQ(SuperSecured::keyDerivationCount(), before + 1);
}

TEST_F(SuperSecuredTest, RefusesASaltOrIvOfTheWrongShape) {
    const std::string before = SuperSecured::Encrypt("login");
    struct Case {
        std::string salt;
        std::string iv;
    };
    // Each case breaks one value and keeps the other valid. Salts of 7 and 9 characters and IVs of
    // 15, 17 and 0 characters lie just outside the required 8 and 16.
    const std::vector<Case> cases = {
        {"kU9#pL2", kIv},
        {"kU9#pL2xy", kIv},
        {"kU9#pLé", kIv},  // é is two bytes: 8 bytes, not ASCII
        {kSalt, "Qm7$wE4rT1yZ8nB"},
        {kSalt, "Qm7$wE4rT1yZ8nB3+"},
        {kSalt, ""},
    };
    for (const auto& [salt, iv] : cases) {
        SCOPED_TRACE(salt + " / " + iv);
        try {
            SuperSecured::configure(*store_, kDevice, salt, iv, log_);
            // Reached only if configure returns normally, which means that it took the wrong
            // shape.
            ADD_FAILURE() << "accepted";
        } catch (const SuperSecured::ConfigurationError& error) {
            const std::string message = error.what();
            for (const auto& secret : {salt, iv}) {
                // An empty text would be found in any message, so the empty IV is skipped.
                if (!secret.empty()) {
                    EXPECT_EQ(message.find(secret), std::string::npos) << message;
                }
            }
        }
    }
    // A refused configure changes nothing: the earlier key and IV are still in use, so the name
    // encrypts as before.
    EXPECT_EQ(SuperSecured::Encrypt("login"), before);
}

}  // namespace
