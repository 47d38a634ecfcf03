/*
 * Checks a JSON parser through tables of texts: what is accepted, where a refusal points, and how
 * strings, numbers and members read back. A JsonDocument holds the result of a parse and hands out
 * JsonValue views into it. A failed parse, a missing key or an index out of range gives an absent
 * value that can be asked further, which lets the tests chain calls without checking each step.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace engine {
namespace {

using namespace std::string_literals;

// The check does not stop the test: a refused text is reported with the parser's message, and the
// document is still returned, with an absent root that the caller's own checks then see.
JsonDocument parseOk(std::string_view text) {
    JsonDocument document = JsonDocument::parse(text);
    EXPECT_TRUE(document.ok()) << text << ": " << document.error();
    return document;
}

// A depth of 2 gives [[]], so the depth equals the number of arrays open at the innermost point.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct ValidCase {
    std::string text;
    JsonKind kind;
};

TEST(JsonTest, AcceptsEveryKindOfValueAndKeepsItsExactText) {
    // The last entry sits exactly at the depth limit, which must still be accepted; one level more
    // is among the refused texts of the next test.
    const std::vector<ValidCase> cases = {
        {"{}", JsonKind::Object},
        {"[]", JsonKind::Array},
        {" \t\r\n{ \"a\" : [ 1 , { \"b\" : null } ] }\n", JsonKind::Object},
        {"0", JsonKind::Number},
        {"-0", JsonKind::Number},
        {"12", JsonKind::Number},
        {"-1.5e-3", JsonKind::Number},
        {"2E+10", JsonKind::Number},
        {"true", JsonKind::Bool},
        {"false", JsonKind::Bool},
        {"null", JsonKind::Null},
        {"\"\"", JsonKind::String},
        {"\"caf\xc3\xa9 \xe2\x82\xa6 \xf0\x9f\x98\x80\"", JsonKind::String},
        {"\"\\ud800 lone surrogates are grammatical\"", JsonKind::String},
        {nested(JsonDocument::kMaxDepth), JsonKind::Array},
    };
    for (const ValidCase& c : cases) {
        const JsonDocument document = parseOk(c.text);
        EXPECT_EQ(document.root().kind(), c.kind) << c.text;
        // Only whitespace around the root is left out of its text. For the third case the expected
        // text runs from the opening to the closing brace, with the spaces inside kept.
        const auto first = c.text.find_first_not_of(" \t\r\n");
        const auto last = c.text.find_last_not_of(" \t\r\n");
        EXPECT_EQ(document.root().rawText(), c.text.substr(first, last - first + 1));
    }
}

// The offset counts bytes from the start of the text. A misplaced character is reported where it
// stands, so [1,] gives 3, and text that ends too early gives its length, so [1 gives 2. A
// malformed number, word or escape is reported where it begins, so 1.5.5 gives 0.
struct InvalidCase {
    std::string text;
    std::size_t offset;
};

TEST(JsonTest, RefusesMalformedTextWithWhereItWentWrong) {
    // The s suffix on the two cases with a zero byte keeps the whole literal; without it the
    // string would end at that byte and test another text. In the last case the offset is the
    // index of the first bracket beyond the limit, as indexes start at 0.
    const std::vector<InvalidCase> cases = {
        {"", 0},
        {"  \n", 3},
        {"tru", 0},
        {"nul", 0},
        {"truex", 0},
        {"[true1]", 1},
        {"01", 0},
        {"1.", 0},
        {"-", 0},
        {"1e", 0},
        {"1.5.5", 0},
        {"[+1]", 1},
        {"[.5]", 1},
        {"[1,]", 3},
        {"[,1]", 1},
        {"[1 2]", 3},
        {"[1,,2]", 3},
        {"{\"a\" 1}", 5},
        {"{\"a\":}", 5},
        {"{\"a\":1,}", 7},
        {"{\"a\"}", 4},
        {"{1:2}", 1},
        {"{\"a\":1:2}", 5},
        {"[\"a\":1]", 4},
        {"{\"a\":1 \"b\":2}", 10},
        {"[1]]", 3},
        {"[1", 2},
        {"[}", 1},
        {"{]", 1},
        {"{\"a\":1} x", 8},
        {"{} {}", 3},
        {"\"abc", 4},
        {"'a'", 0},
        {"\"a\x01z\"", 2},
        {"\"tab\there\"", 4},
        {"\"\\x\"", 1},
        {"\"\\u12\"", 1},
        {"\"\\u12G4\"", 1},
        {"\"\xff\"", 1},
        {"\"\xc3\"", 1},
        {"\"\xc0\xaf\"", 1},
        {"\"\xed\xa0\x80\"", 1},
        {"\"\xf4\x90\x80\x80\"", 1},
        {"\"a\0b\""s, 2},
        {"[1]\0"s, 3},
        {nested(JsonDocument::kMaxDepth + 1), static_cast<std::size_t>(JsonDocument::kMaxDepth)},
    };
    for (const InvalidCase& c : cases) {
        const JsonDocument document = JsonDocument::parse(c.text);
        EXPECT_FALSE(document.ok()) << c.text;
        EXPECT_FALSE(document.error().empty()) << c.text;
        EXPECT_EQ(document.errorOffset(), c.offset) << c.text << ": " << document.error();
        // Nothing partly parsed may leak out, even where a complete value came before the fault,
        // as in [1]].
        EXPECT_FALSE(document.root().exists()) << c.text;
    }
}

TEST(JsonTest, DeepNestingIsRefusedWithoutRecursing) {
    // With one call per bracket, a million of them could exhaust the stack.
    const JsonDocument document = JsonDocument::parse(std::string(1'000'000, '['));
    EXPECT_FALSE(document.ok());
    // The text is also unclosed, so the message has to name nesting to show that the depth limit
    // stopped the parse and not the end of the input.
    EXPECT_NE(document.error().find("nesting"), std::string::npos) << document.error();
}

TEST(JsonTest, ReadsOnlyTheGivenBytes) {
    // No zero byte follows the bracket, so a parser that looked for a terminator would read beyond
    // the array.
    const std::array<char, 3> unterminated = {'[', '7', ']'};
    EXPECT_EQ(parseOk(std::string_view(unterminated.data(), unterminated.size())).root().element(0).asInt(),
              7);

    const std::string longer = "123]]]";
    // The view covers only "12", though a 3 follows in memory; reading on would give 123.
    EXPECT_EQ(parseOk(std::string_view(longer).substr(0, 2)).root().asInt(), 12);
}

// raw is the text between the quotes with its escapes untouched. decoded is empty when the escapes
// do not form valid Unicode, although the text itself parses.
struct StringCase {
    std::string json;
    std::string raw;
    std::optional<std::string> decoded;
};

TEST(JsonTest, StringsKeepTheirEscapesRawAndDecodeOnRequest) {
    const std::vector<StringCase> cases = {
        {R"("plain")", "plain", "plain"},
        {R"("a\"b")", R"(a\"b)", "a\"b"},
        {R"("back\\slash")", R"(back\\slash)", "back\\slash"},
        {R"("http:\/\/x\/a.png")", R"(http:\/\/x\/a.png)", "http://x/a.png"},
        {R"("\b\f\n\r\t")", R"(\b\f\n\r\t)", "\b\f\n\r\t"},
        {R"("caf\u00e9 \u20A6")", R"(caf\u00e9 \u20A6)", "caf\xc3\xa9 \xe2\x82\xa6"},
        {R"("\ud83d\ude00")", R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
        {R"("nul\u0000byte")", R"(nul\u0000byte)", "nul\0byte"s},
        {"\"caf\xc3\xa9\"", "caf\xc3\xa9", "caf\xc3\xa9"},
        {R"("\ud800")", R"(\ud800)", std::nullopt},
        {R"("\udc00")", R"(\udc00)", std::nullopt},
        {R"("\ud800\u0041")", R"(\ud800\u0041)", std::nullopt},
        {R"("\ud800x")", R"(\ud800x)", std::nullopt},
    };
    for (const StringCase& c : cases) {
        const JsonDocument document = parseOk(c.json);
        const JsonValue value = document.root();
        EXPECT_EQ(value.raw(), c.raw) << c.json;
        EXPECT_EQ(value.decoded(), c.decoded) << c.json;
        EXPECT_EQ(value.rawText(), c.json);
    }
}

TEST(JsonTest, RawTextOfNestedValuesIsTheirSourceText) {
    const JsonDocument document = parseOk(
        R"({"type":"error","message":"Invalid data","errors":{"email":["The email has already been taken.", 7 ,true]},
            "data" : { "n" : -1.50 , "list" : [ ] }})");
    const JsonValue email = document.root().member("errors").member("email");
    // Stops the test on a wrong size, as the checks after it rely on three elements.
    ASSERT_EQ(email.size(), 3u);
    EXPECT_EQ(email.element(0).rawText(), R"("The email has already been taken.")");
    EXPECT_EQ(email.element(1).rawText(), "7");
    EXPECT_EQ(email.element(2).rawText(), "true");
    // Spaces inside a container belong to its text, while those between the colon and its opening
    // brace do not.
    EXPECT_EQ(document.root().member("data").rawText(), R"({ "n" : -1.50 , "list" : [ ] })");
    // The text is not rebuilt from the number: the trailing zero would be lost if it were.
    EXPECT_EQ(document.root().member("data").member("n").rawText(), "-1.50");
    EXPECT_EQ(document.root().member("data").member("list").rawText(), "[ ]");
}

TEST(JsonTest, MembersAreFoundByDecodedKeyInSourceOrder) {
    const JsonDocument document = parseOk(R"({"ty\u0070e":"success","b":1,"a":2,"b":3,"\ud800":4})");
    const JsonValue root = document.root();
    EXPECT_EQ(root.member("type").raw(), "success");
    EXPECT_EQ(root.member("b").asInt(), 3) << "the last duplicate wins";
    EXPECT_FALSE(root.member("missing").exists());
    EXPECT_FALSE(root.member("ty\\u0070e").exists()) << "keys are not compared raw";

    const std::vector<JsonMember> members = root.members();
    // Both "b" members are listed although a lookup answers with only one of them, so the count is
    // 5 and not 4.
    ASSERT_EQ(members.size(), 5u);
    ASSERT_EQ(root.size(), 5u);
    const std::vector<std::string> rawKeys = {"ty\\u0070e", "b", "a", "b", "\\ud800"};
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i].key.raw(), rawKeys[i]);
    EXPECT_EQ(members[0].key.decoded(), "type");
    EXPECT_EQ(members[1].value.asInt(), 1);
    // A key that cannot be decoded is still listed and can be read by its raw text.
    EXPECT_FALSE(members[4].key.decoded().has_value());
}

TEST(JsonTest, NumbersAreIntsOnlyWhenWrittenAsWholeNumbersThatFit) {
    struct NumberCase {
        std::string text;
        std::optional<long long> asInt;
        std::optional<double> asNumber;
    };
    // 1.0 and 1e2 are whole in value but not in spelling, so they are numbers and not ints.
    // 9223372036854775807 is the largest long long; one more still reads as a double. The smallest
    // is written as a subtraction because its digits without the sign would not fit the type.
    // 1e400 and 1e-400 lie outside the range of double and give no value instead of infinity or
    // zero.
    const std::vector<NumberCase> cases = {
        {"0", 0, 0.0},
        {"-0", 0, -0.0},
        {"42", 42, 42.0},
        {"-17", -17, -17.0},
        {"1.0", std::nullopt, 1.0},
        {"1e2", std::nullopt, 100.0},
        {"2.5E-1", std::nullopt, 0.25},
        {"9223372036854775807", 9223372036854775807LL, 9223372036854775807.0},
        {"-9223372036854775808", -9223372036854775807LL - 1, -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"-99999999999999999999", std::nullopt, -99999999999999999999.0},
        {"1e400", std::nullopt, std::nullopt},
        {"-1e400", std::nullopt, std::nullopt},
        {"1e-400", std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        const JsonDocument document = parseOk(c.text);
        EXPECT_EQ(document.root().asInt(), c.asInt) << c.text;
        EXPECT_EQ(document.root().asNumber(), c.asNumber) << c.text;
    }
}

TEST(JsonTest, AccessorsOfTheWrongKindAnswerNothing) {
    // One member of each kind, with each container holding a single entry, so every accessor can
    // be tried on every kind. The string "5" must not be converted to a number.
    const JsonDocument document = parseOk(R"({"s":"5","n":5,"b":true,"z":null,"a":[1],"o":{"k":1}})");
    const JsonValue root = document.root();
    const std::vector<std::string> keys = {"s", "n", "b", "z", "a", "o", "absent"};
    for (const std::string& key : keys) {
        const JsonValue value = root.member(key);
        EXPECT_EQ(value.asInt().has_value(), key == "n") << key;
        EXPECT_EQ(value.asNumber().has_value(), key == "n") << key;
        EXPECT_EQ(value.asBool().has_value(), key == "b") << key;
        EXPECT_EQ(value.raw().has_value(), key == "s") << key;
        EXPECT_EQ(value.decoded().has_value(), key == "s") << key;
        EXPECT_EQ(value.size(), key == "a" || key == "o" ? 1u : 0u) << key;
        EXPECT_EQ(value.element(0).exists(), key == "a") << key;
        EXPECT_EQ(value.elements().size(), key == "a" ? 1u : 0u) << key;
        EXPECT_EQ(value.member("k").exists(), key == "o") << key;
        EXPECT_EQ(value.members().size(), key == "o" ? 1u : 0u) << key;
        EXPECT_EQ(value.exists(), key != "absent") << key;
        EXPECT_EQ(value.isNull(), key == "z") << key;
    }
    EXPECT_EQ(root.member("b").asBool(), true);
    EXPECT_TRUE(root.member("absent").rawText().empty());
}

TEST(JsonTest, IndexesOutsideAnArrayAreAbsent) {
    const JsonDocument document = parseOk(R"({"data":[{"id":1},{"id":2}]})");
    const JsonValue data = document.root().member("data");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.element(1).member("id").asInt(), 2);
    EXPECT_FALSE(data.element(2).exists());
    // This is the largest possible index; a bounds check that added 1 to it would wrap round to 0
    // and let it through.
    EXPECT_FALSE(data.element(static_cast<std::size_t>(-1)).exists());
    // Every step after the first is asked of an absent value and must answer absent again.
    EXPECT_FALSE(data.element(5).member("id").element(3).member("x").exists());
    EXPECT_FALSE(JsonValue().element(0).exists());
}

TEST(JsonTest, AFailedParseIsADocumentWithNothingInIt) {
    // The kind of answer a server may send in place of JSON; callers can look up members in it as
    // usual and find nothing.
    const JsonDocument document = JsonDocument::parse("<html>502 Bad Gateway</html>");
    EXPECT_FALSE(document.ok());
    EXPECT_EQ(document.root().kind(), JsonKind::Absent);
    EXPECT_FALSE(document.root().member("type").exists());
    EXPECT_FALSE(document.root().member("data").member("status").asInt().has_value());
}

TEST(JsonTest, ValuesStayValidWhenTheDocumentMovesOrTheTextGoesAway) {
    std::string text = R"({"data":{"link":"https:\/\/example.org\/verify"}})";
    JsonDocument first = JsonDocument::parse(text);
    const JsonValue link = first.root().member("data").member("link");
    // Overwrites the source with the same number of characters, so a document that still pointed
    // into the caller's string would now read x's.
    text.assign(text.size(), 'x');
    // The view was taken before the move and is read after it, so the parsed data must not be tied
    // to the address of the document object. The new owner has to stay alive while the view is
    // used.
    const JsonDocument second = std::move(first);
    EXPECT_EQ(link.raw(), R"(https:\/\/example.org\/verify)");
    EXPECT_EQ(second.root().member("data").member("link").decoded(), "https://example.org/verify");
}

TEST(JsonTest, ParsesLargeAnswersInOrder) {
    std::string text = R"({"type":"success","data":[)";
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        // Raw literals keep the backslash in x\/, so every entry contains an escape that the
        // parser has to step over.
        text += R"({"id":)" + std::to_string(i) + R"(,"thumbnail":{"a":"1","b":"2","c":"x\/)" +
                std::to_string(i) + R"("},"start_date":null})";
    }
    text += "]}";
    const JsonDocument document = parseOk(text);
    const JsonValue data = document.root().member("data");
    ASSERT_EQ(data.size(), static_cast<std::size_t>(count));
    // Samples 21 entries, from 0 to 19940, spread over the whole array; one lost or doubled early
    // on would shift every later id.
    for (int i = 0; i < count; i += 997) {
        const JsonValue ad = data.element(static_cast<std::size_t>(i));
        EXPECT_EQ(ad.member("id").asInt(), i);
        // Index 2 is the member "c", so this also checks that members keep their source order, and
        // its raw text still has the backslash.
        EXPECT_EQ(ad.member("thumbnail").members().at(2).value.raw(), "x\\/" + std::to_string(i));
        EXPECT_TRUE(ad.member("start_date").isNull());
    }
}

}  // namespace
}  // namespace engine
