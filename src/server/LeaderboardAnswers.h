#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/leaderboardData.h"

/// The level catalogue ("all_levels"): the user's level and every level in display order. Only a
/// "success" answer whose "data" holds both is usable; a level without an integer id or a text name is
/// left out.
struct LevelCatalogueAnswer {
    struct Level {
        std::int64_t id = 0;
        std::string name;
    };

    std::int64_t levelId = 0;  ///< 0: the server chooses
    std::vector<Level> levels;

    static std::optional<LevelCatalogueAnswer> read(std::string_view body);
};

/// One level's leaderboard ("leaderboards"). Usable when it is a "success" answer with "data"; what
/// "data" carries decides the rest.
struct LeaderboardAnswer {
    struct Level {
        std::string name;
        std::int64_t id = 0;
        std::int32_t rating = 0;
    };
    struct Time {
        std::int32_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    };

    /// The user's current level, when "current_user" carries a complete "level".
    std::optional<Level> level;
    /// The user's best time: the last of the leading members of "current_user" that carry a time.
    std::optional<Time> best;
    /// The ranked rows when "other_users" is there; a row lacking one of its six values is left out.
    std::optional<std::vector<leaderboardData>> rows;

    static std::optional<LeaderboardAnswer> read(std::string_view body);
};
