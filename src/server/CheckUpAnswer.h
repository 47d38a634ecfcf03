#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What a check-up answer tells about the account. Only a "success" answer whose "data" carries both the
/// attempts (an integer) and the coin balance (a string holding a number) is usable; the level counts only
/// when its name, id and rating all have their types.
struct CheckUpAnswer {
    struct Level {
        std::string name;
        std::int64_t id = 0;
        std::int32_t rating = 0;
    };

    std::int32_t attempts = 0;
    float coins = 0.0f;
    std::optional<Level> level;

    /// nullopt for an answer that must change nothing.
    static std::optional<CheckUpAnswer> read(std::string_view body);
};
