#pragma once

#include <string>

/// One row of a level's leaderboard as the server ranked it; every field is decimal text but the name.
struct leaderboardData {
    std::string ldUsername;
    std::string ldPosition;
    std::string ldHours;
    std::string ldMinutes;
    std::string ldSeconds;
    std::string ldMilliSeconds;

    void SetData(std::string name, std::string pos, std::string h, std::string m, std::string s,
                 std::string ms) {
        ldUsername = std::move(name);
        ldPosition = std::move(pos);
        ldHours = std::move(h);
        ldMinutes = std::move(m);
        ldSeconds = std::move(s);
        ldMilliSeconds = std::move(ms);
    }
};
