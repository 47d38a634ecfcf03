/*
 * Checks how a server reply becomes a ServerEnvelope and how its fields are read. Parsing accepts
 * any text: a body that is not a JSON object gives an envelope without fields, so a caller asks
 * has, hasTypeAndData or typeIs instead of handling a parse error. The readers integer and
 * decimalText take a member of data() and return an empty optional for a value of the wrong kind
 * rather than converting it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/ServerEnvelope.h"

namespace {

// Also used with a name that data lacks; the result is then a value that the typed readers turn
// down.
engine::JsonValue dataMember(const ServerEnvelope& envelope, const char* name) {
    return envelope.data().member(name);
}

}  // namespace

TEST(ServerEnvelope, BodiesThatAreNotJsonHaveNoFields) {
    // Here null and the array are valid JSON but not objects. The body that starts with the UTF-8
    // byte order mark (EF BB BF) would be a good reply without it, yet it counts as unreadable.
    for (const char* body : {"", "<html>502 Bad Gateway</html>", "{\"type\":\"success\",\"data\":{", "null",
                             "\xEF\xBB\xBF{\"type\":\"success\",\"data\":{}}", "[\"type\",\"data\"]"}) {
        const ServerEnvelope envelope = ServerEnvelope::parse(body);
        EXPECT_FALSE(envelope.has("type")) << body;
        EXPECT_FALSE(envelope.hasTypeAndData()) << body;
        EXPECT_FALSE(envelope.typeIs("success")) << body;
        EXPECT_FALSE(envelope.message()) << body;
    }
}

TEST(ServerEnvelope, TypeMustBeExactlyTheText) {
    struct Case {
        const char* body;
        bool hasTypeAndData;
        bool success;
    };
    for (const Case& c : {
             Case{R"({"type":"success","data":{}})", true, true},
             Case{R"({"type":"success","data":null})", true, true},  // present, even though null
             Case{R"({"type":"Success","data":{}})", true, false},
             Case{R"({"type":"success "," data":{}})", false, false},
             Case{R"({"type":true,"data":{}})", true, false},
             Case{R"({"type":"succ\u0065ss","data":{}})", true, true},
             Case{R"({"data":{}})", false, false},
             Case{R"({"type":"success"})", false, true},
         }) {
        const ServerEnvelope envelope = ServerEnvelope::parse(c.body);
        EXPECT_EQ(envelope.hasTypeAndData(), c.hasTypeAndData) << c.body;
        EXPECT_EQ(envelope.typeIs("success"), c.success) << c.body;
    }
}

TEST(ServerEnvelope, MessageAndErrorCodeOnlyAsStrings) {
    const ServerEnvelope text = ServerEnvelope::parse(
        R"({"type":"error","message":"Item \"6\" already owned","error_code":"641","errors":{"email":["taken"]}})");
    EXPECT_EQ(text.message(), "Item \"6\" already owned");
    EXPECT_EQ(text.errorCode(), "641");
    EXPECT_TRUE(text.errors().isObject());

    // The same fields sent as numbers read as missing; 641 is not turned into "641".
    const ServerEnvelope numbers = ServerEnvelope::parse(R"({"type":"error","message":5,"error_code":641})");
    EXPECT_FALSE(numbers.message());
    EXPECT_FALSE(numbers.errorCode());
}

TEST(ServerEnvelope, IntegersFollowTheNumberConventions) {
    // The bounds are those of 32 bits: 2147483647 passes, while 2147483648 and -2147483649 give
    // nothing instead of wrapping round. 7.0 and 7e0 equal 7 in value, but a fraction or an
    // exponent rules them out by their form.
    const ServerEnvelope envelope = ServerEnvelope::parse(
        R"({"data":{"ok":7,"negative":-3,"big":2147483647,"tooBig":2147483648,"small":-2147483649,
                    "fraction":7.0,"exponent":7e0,"text":"7","null":null,"object":{}}})");
    EXPECT_EQ(ServerEnvelope::integer(dataMember(envelope, "ok")), 7);
    EXPECT_EQ(ServerEnvelope::integer(dataMember(envelope, "negative")), -3);
    EXPECT_EQ(ServerEnvelope::integer(dataMember(envelope, "big")), 2147483647);
    for (const char* wrong : {"tooBig", "small", "fraction", "exponent", "text", "null", "object", "absent"})
        EXPECT_FALSE(ServerEnvelope::integer(dataMember(envelope, wrong))) << wrong;
}

TEST(ServerEnvelope, CoinTextsAreDecimalNumbersInStrings) {
    struct Case {
        const char* json;
        std::optional<float> value;
    };
    for (const Case& c : {
             Case{R"("150")", 150.0f},
             Case{R"("12.5")", 12.5f},
             Case{R"("-3")", -3.0f},
             Case{R"("0.000")", 0.0f},
             Case{R"(150)", std::nullopt},  // a number, not a string holding one
             Case{R"("")", std::nullopt},
             Case{R"(" 150")", std::nullopt},
             Case{R"("150 coins")", std::nullopt},
             Case{R"("1e3")", std::nullopt},
             Case{R"("nan")", std::nullopt},
             Case{R"("inf")", std::nullopt},
             Case{R"("1)"
                  "000000000000000000000000000000000000000000000000000\")",
                  std::nullopt},
             Case{R"(null)", std::nullopt},
         }) {
        // The case's text is pasted in as raw JSON, so it brings its own quotes; that is what
        // separates the number 150 from the string "150".
        const ServerEnvelope envelope =
            ServerEnvelope::parse(std::string(R"({"data":{"coin_balance":)") + c.json + "}}");
        // Compares optionals, so a balance of 0 is distinct from no balance at all.
        EXPECT_EQ(ServerEnvelope::decimalText(dataMember(envelope, "coin_balance")), c.value) << c.json;
    }
}
