/*
 * Splits a time in seconds into counters and formats them as a clock or as lines of text. `of`
 * works out each counter from the whole time, not from the remainder of a larger one, and both
 * formatters only read the result.
 */
#include "gameplay/GameTimeText.h"

#include <cmath>

namespace {

std::int32_t wholePart(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

std::string twoDigits(std::int32_t value) {
    return std::string(value <= 9 ? "0" : "").append(std::to_string(value));
}

std::string threeDigits(std::int32_t value) {
    const char* padding = value <= 9 ? "00" : value <= 99 ? "0" : "";
    return std::string(padding).append(std::to_string(value));
}

}  // namespace

GameTimeParts GameTimeParts::of(float seconds) {
    // Float arithmetic as the clock keeps it; a huge or broken time must not overflow the counters.
    const double t =
        std::isfinite(seconds) && seconds > 0.0f ? std::fmin(static_cast<double>(seconds), 1e9) : 0.0;
    GameTimeParts parts;
    // The remainder drops what the larger units already hold: 3725.5 seconds give 500
    // milliseconds, 5 seconds, 2 minutes and 1 hour.
    parts.milliseconds = wholePart(static_cast<float>(t * 1000.0)) % 1000;
    parts.seconds = wholePart(t) % 60;
    parts.minutes = wholePart(static_cast<float>(t / 60.0)) % 60;
    parts.hours = wholePart(static_cast<float>(t / 3600.0)) % 60;
    return parts;
}

std::string clockText(const GameTimeParts& parts) {
    return twoDigits(parts.hours) + ":" + twoDigits(parts.minutes) + ":" + twoDigits(parts.seconds) + ":" +
           threeDigits(parts.milliseconds);
}

std::string gameOverText(const GameTimeParts& parts) {
    std::string text;
    // Once a larger unit is shown, the smaller ones follow even at zero: 3600 seconds read 1
    // Hours, 0 Minutes, 0 Seconds, 0 MilliSeconds.
    if (parts.hours > 0) text += std::to_string(parts.hours) + " Hours\n";
    if (parts.minutes > 0 || parts.hours > 0) text += std::to_string(parts.minutes) + " Minutes\n";
    if (parts.seconds > 0 || parts.minutes > 0 || parts.hours > 0)
        text += std::to_string(parts.seconds) + " Seconds\n";
    text += std::to_string(parts.milliseconds) + " MilliSeconds";
    return text;
}
