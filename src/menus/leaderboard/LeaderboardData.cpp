/*
 * Writes one row's ready-made strings to the screen exactly as given, with no formatting or
 * checks; a text that is not set is skipped and the others are still written.
 */
#include "menus/leaderboard/LeaderboardData.h"

#include "engine/ui/Text.h"

namespace {

void write(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

}  // namespace

void LeaderboardData::SetData(const std::string& rank, const std::string& name, const std::string& hours,
                              const std::string& minutes, const std::string& seconds,
                              const std::string& milliSeconds) {
    write(RankTxt, rank);
    write(NameTxt, name);
    write(HoursTxt, hours);
    write(MinutesTxt, minutes);
    write(SecondsTxt, seconds);
    write(MilliSecondsTxt, milliSeconds);
}
