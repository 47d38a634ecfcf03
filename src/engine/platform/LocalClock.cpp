/*
 * Formats a moment as local time through localtime_r and strftime; the overload without arguments
 * takes the current time.
 */
#include "engine/platform/LocalClock.h"

namespace engine {

std::string localDateTimeText(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string localDateTimeText() { return localDateTimeText(std::time(nullptr)); }

}  // namespace engine
