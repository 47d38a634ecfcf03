#pragma once

#include <cstdint>
#include <string>

/// One elapsed game time split into whole counters; hours wrap at 60.
struct GameTimeParts {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t milliseconds = 0;

    static GameTimeParts of(float seconds);
    bool operator==(const GameTimeParts&) const = default;
};

/// "HH:MM:SS:mmm", e.g. 00:01:05:500.
std::string clockText(const GameTimeParts& parts);
/// One line per unit, largest first ("1 Minutes\n5 Seconds\n500 MilliSeconds"); milliseconds always.
std::string gameOverText(const GameTimeParts& parts);
