/*
 * Builds the day, year and month options for choosing a date of birth, and reads the current year
 * from the clock.
 */
#include "menus/account/DateOfBirth.h"

#include <charconv>
#include <ctime>

namespace DateOfBirth {

std::vector<std::string> dayList(int month, std::string_view yearCaption) {
    int days = 31;
    if (month == 3 || month == 5 || month == 8 || month == 10) {
        days = 30;
    } else if (month == 1) {
        long long year = 0;
        const char* end = yearCaption.data() + yearCaption.size();
        const auto [stop, error] = std::from_chars(yearCaption.data(), end, year);
        // Parsing stops at the first character that isn't part of a number, so the end must be
        // reached too: "2024" gives 29 days, while "2024x", "Year" or an empty caption gives 28.
        const bool whole = error == std::errc() && stop == end && !yearCaption.empty();
        days = whole && year % 4 == 0 ? 29 : 28;
    }
    std::vector<std::string> list;
    for (int day = 1; day <= days; ++day) list.push_back(std::to_string(day));
    return list;
}

std::vector<std::string> yearList(int firstYear, int lastYear) {
    std::vector<std::string> list;
    for (int year = firstYear; year <= lastYear; ++year) list.push_back(std::to_string(year));
    return list;
}

std::vector<std::string> monthNames() {
    return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 124 stands for 2024.
    return local.tm_year + 1900;
}

}  // namespace DateOfBirth
