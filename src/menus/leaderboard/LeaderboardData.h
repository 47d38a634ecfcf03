#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

/// One row of the leaderboard on screen: rank, name and the four parts of the time.
class LeaderboardData : public engine::Component {
  public:
    engine::Text* RankTxt = nullptr;
    engine::Text* NameTxt = nullptr;
    engine::Text* HoursTxt = nullptr;
    engine::Text* MinutesTxt = nullptr;
    engine::Text* SecondsTxt = nullptr;
    engine::Text* MilliSecondsTxt = nullptr;

    void SetData(const std::string& rank, const std::string& name, const std::string& hours,
                 const std::string& minutes, const std::string& seconds, const std::string& milliSeconds);
};
