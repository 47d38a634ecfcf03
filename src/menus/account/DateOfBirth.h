#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The options of the three date-of-birth drop-downs.
namespace DateOfBirth {

/// How many years back the year list opens: about the age of most players.
inline constexpr int kLikelyAge = 20;

/// "1" … "31", "30" for April, June, September and November; February has 29 days when `yearCaption`
/// reads as a whole number divisible by 4 and 28 otherwise. `month` is 0-based.
std::vector<std::string> dayList(int month, std::string_view yearCaption);
/// `firstYear` … `lastYear` ascending as plain decimal numbers; empty when `firstYear` is later.
std::vector<std::string> yearList(int firstYear, int lastYear);
/// "Jan" … "Dec", short enough for the narrow month drop-down.
std::vector<std::string> monthNames();
/// The calendar year of the device clock.
int currentYear();

}  // namespace DateOfBirth
