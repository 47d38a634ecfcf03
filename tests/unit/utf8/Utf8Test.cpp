/*
 * Checks the UTF-8 helpers that measure, decode, encode, validate, count and shorten text. They
 * share one rule for malformed input: a bad byte stands as one character of its own. So next
 * yields the replacement character and moves on by one byte, length counts that byte as 1, and
 * popBack removes just that byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utf8/Utf8.h"

namespace {

using namespace std::string_literals;

struct WellFormed {
    std::string bytes;
    char32_t codePoint;
};

TEST(Utf8Test, DecodesAndEncodesEveryLengthUpToItsBoundaries) {
    // The rows take the lowest and highest code point of each length, such as U+0080 and U+07FF
    // for two bytes; U+D7FF and U+E000 border the surrogate gap. The first row needs the s suffix,
    // since a plain "\0" would become an empty string.
    const std::vector<WellFormed> cases = {
        {"\0"s, 0x0},
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& [bytes, codePoint] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(codePoint));
        EXPECT_EQ(Utf8::sequenceLength(bytes, 0), bytes.size());
        // Set between two letters, to show that the sequence ends exactly where it should.
        EXPECT_TRUE(Utf8::isValid("a" + bytes + "z"));
        std::size_t pos = 0;
        EXPECT_EQ(Utf8::next(bytes, pos), codePoint);
        EXPECT_EQ(pos, bytes.size());
        std::string encoded;
        Utf8::append(encoded, codePoint);
        EXPECT_EQ(encoded, bytes);
    }
}

TEST(Utf8Test, RefusesOverlongSurrogateTooLargeStrayAndCutShortSequences) {
    const std::vector<std::string> cases = {
        "\xC0\x80",          // overlong U+0000
        "\xC1\xBF",          // overlong U+007F
        "\xE0\x9F\xBF",      // overlong U+07FF
        "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
        "\xED\xA0\x80",      // first surrogate
        "\xED\xBF\xBF",      // last surrogate
        "\xF4\x90\x80\x80",  // U+110000
        "\xF5\x80\x80\x80",
        "\xFF",
        "\x80",  // continuation without a lead
        "\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xE2\x28\xA1",  // second byte not a continuation
        "\xF0\x9F\x28\x80",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Zero means that no well-formed sequence starts at this position.
        EXPECT_EQ(Utf8::sequenceLength(bytes, 0), 0u);
        EXPECT_FALSE(Utf8::isValid("ok" + bytes));
        std::size_t pos = 0;
        EXPECT_EQ(Utf8::next(bytes, pos), Utf8::kReplacement);
        EXPECT_EQ(pos, 1u);  // the next byte gets its own chance
    }
}

TEST(Utf8Test, EncodesCodePointsThatHaveNoFormAsTheReplacement) {
    for (const char32_t codePoint : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string encoded;
        Utf8::append(encoded, codePoint);
        // These bytes are U+FFFD, so append never writes a malformed sequence, not even for a
        // surrogate or a value past U+10FFFF.
        EXPECT_EQ(encoded, "\xEF\xBF\xBD");
    }
}

TEST(Utf8Test, CountsAndRemovesWholeCharactersWithEachMalformedByteAsOne) {
    EXPECT_EQ(Utf8::length(""), 0u);
    // Ten bytes but six characters: c, a, f, é in two bytes, the space, and the emoji in four.
    EXPECT_EQ(Utf8::length("caf\xC3\xA9 \xF0\x9F\x98\x80"), 6u);
    // The letter, the FF and both bytes of the cut-short sequence count as one each, 4 in all.
    EXPECT_EQ(Utf8::length("a\xFF\xE2\x82"), 4u);

    // A whole character goes with all its bytes, and an empty text stays empty. In the last row
    // four continuation bytes follow the x without a lead, so they don't form one character and
    // only the final byte goes.
    const std::vector<std::pair<std::string, std::string>> popped = {
        {"", ""},
        {"ab", "a"},
        {"a\xC3\xA9", "a"},
        {"\xF0\x9F\x98\x80", ""},
        {"a\xE2\x82", "a\xE2"},  // a cut-short tail loses one byte
        {"x\x80\x80\x80\x80", "x\x80\x80\x80"},
    };
    for (const auto& [before, after] : popped) {
        std::string text = before;
        Utf8::popBack(text);
        EXPECT_EQ(text, after) << testing::PrintToString(before);
    }
}

}  // namespace
