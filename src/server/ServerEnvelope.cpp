/*
 * Wraps the JSON document and holds the strict value readers the answer parsers share. They
 * convert nothing between JSON types, so the text "5" is no integer and the number 150 is no coin
 * balance.
 */
#include "server/ServerEnvelope.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

ServerEnvelope ServerEnvelope::parse(std::string_view body) {
    return ServerEnvelope(engine::JsonDocument::parse(body));
}

bool ServerEnvelope::typeIs(std::string_view type) const {
    const auto text = ServerEnvelope::text(member("type"));
    return text && *text == type;
}

std::optional<std::int32_t> ServerEnvelope::integer(engine::JsonValue value) {
    const auto number = value.asInt();
    // Checked before the cast, which would otherwise change the value: 2147483648 gives nullopt.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

std::optional<std::int64_t> ServerEnvelope::id(engine::JsonValue value) {
    const auto number = value.asInt();
    if (!number || *number < 1) return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

std::optional<float> ServerEnvelope::decimalText(engine::JsonValue value) {
    const auto text = ServerEnvelope::text(value);
    if (!text || text->empty()) return std::nullopt;
    float number = 0.0f;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, number, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "12.5 " and "1e3" end early and
    // are refused. It does accept "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::string> ServerEnvelope::text(engine::JsonValue value) { return value.decoded(); }
