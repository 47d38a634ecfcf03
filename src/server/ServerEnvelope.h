#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

/// A server answer's body read through the envelope every answer shares: "type", "data", "message",
/// "error_code" and "errors". A body that is not JSON reads as an envelope without any field, so every
/// presence test fails and the caller takes its malformed-answer branch.
class ServerEnvelope {
  public:
    static ServerEnvelope parse(std::string_view body);

    /// A top-level member exists, whatever its JSON type.
    bool has(std::string_view field) const { return member(field).exists(); }
    /// Both "type" and "data" exist.
    bool hasTypeAndData() const { return has("type") && has("data"); }
    /// "type" is a string with exactly this text.
    bool typeIs(std::string_view type) const;
    engine::JsonValue member(std::string_view field) const { return document_.root().member(field); }
    engine::JsonValue data() const { return member("data"); }
    engine::JsonValue errors() const { return member("errors"); }
    /// "message" when it is a string, escapes decoded.
    std::optional<std::string> message() const { return text(member("message")); }
    /// "error_code" when it is a string.
    std::optional<std::string> errorCode() const { return text(member("error_code")); }

    /// The readers of the number conventions inside "data". Each answers nullopt for a value of another
    /// JSON type or out of range, so a wrong type is treated like a missing field.
    ///
    /// A JSON integer (no fraction, no exponent) that fits 32 bits.
    static std::optional<std::int32_t> integer(engine::JsonValue value);
    /// An id the server hands out: a JSON integer from 1 up to the 64-bit limit.
    static std::optional<std::int64_t> id(engine::JsonValue value);
    /// A JSON string holding a finite decimal number, as the coin balance arrives ("150", "12.5").
    static std::optional<float> decimalText(engine::JsonValue value);
    /// A JSON string, escapes decoded.
    static std::optional<std::string> text(engine::JsonValue value);

  private:
    explicit ServerEnvelope(engine::JsonDocument document) : document_(std::move(document)) {}

    engine::JsonDocument document_;
};
