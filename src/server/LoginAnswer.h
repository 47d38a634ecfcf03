#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "server/ServerEnvelope.h"

/// What a login answer of a success status tells. An answer without a token (a non-empty string) or without
/// "data" (an object) is `Incomplete` and shows nothing; one whose "data" lacks a usable customer id,
/// attempts, coin balance or item list is `MissingAccount`.
struct LoginAnswer {
    enum class Shape { Incomplete, MissingAccount, Complete };

    struct Level {
        std::string name;
        std::int64_t id = 0;
        std::int32_t rating = 0;
    };

    Shape shape = Shape::Incomplete;
    std::string accessToken;
    std::int64_t customerId = 0;  ///< any JSON integer: ids are kept as decimal text
    std::int32_t attempts = 0;
    std::string coinText;  ///< the balance exactly as sent ("150"); it is stored from its text
    float coins = 0.0f;
    std::optional<Level> level;  ///< only when its name, id and rating all have their types
    std::optional<std::string> userName;
    ServerEnvelope envelope;

    /// "data"."items", an array for a `Complete` answer.
    engine::JsonValue items() const { return envelope.data().member("items"); }

    static LoginAnswer read(std::string_view body);

  private:
    explicit LoginAnswer(ServerEnvelope answer) : envelope(std::move(answer)) {}
};
