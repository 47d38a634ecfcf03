#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

/// A level's tab on the leaderboard: pressing it asks for that level's board. A tab lives for one showing
/// of the leaderboard: hidden, it removes itself.
class LBLevelBtn : public engine::Component {
  public:
    std::string clickSound = "click";
    std::int64_t ButtonLevelValue = 0;
    engine::Text* ButtonLevelName = nullptr;

    void onDisable() override;

    void OpenLevelLeaderboard();
    void SetBtn(std::int64_t value, const std::string& name);
};
