#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectHandle.h"
#include "server/LeaderboardAnswers.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class LBLevelBtn;
class LeaderboardData;

/// The home scene's leaderboard: the best practice time, the best competitive time the server holds, one
/// tab per level and the ranked rows of the chosen level. Rows and tabs are made from their templates for
/// each showing and held only through checked handles; hidden with the screen, the tabs remove themselves.
class LeaderboardScreen : public engine::Component {
  public:
    static constexpr float kRowSpacing = 60.0f;
    static constexpr float kTabWidth = 130.0f;
    static constexpr float kTabStripHeight = 50.0f;
    static constexpr float kLongestTime = 1.0e9f;  ///< seconds; longer stored times are not believed

    /// Makes a copy of a template under `parent`, named `name`.
    using RowTemplate = std::function<LeaderboardData&(engine::GameObject& parent, std::string name)>;
    using TabTemplate = std::function<LBLevelBtn&(engine::GameObject& parent, std::string name)>;

    static LeaderboardScreen* Instance;

    engine::GameObject* LeaderboardUI = nullptr;
    engine::Text* PracticeModeHighScoreTxt = nullptr;
    engine::Text* CompetitiveModeHighScoreTxt = nullptr;
    engine::RectTransform* LeaderboardContent = nullptr;
    RowTemplate Leaderboard_Data_Light_Prefab;
    RowTemplate Leaderboard_Data_Dark_Prefab;
    TabTemplate LBLevelBtn_Prefab;
    engine::RectTransform* LBLevelBtn_Parent = nullptr;

    void awake() override;
    void onDestroy() override;

    /// The main menu's button: the user's own level's board.
    void LeaderboardBtn();
    /// The same, naming a level; the catalogue's answer still opens the user's own level.
    void LeaderboardInternalBtn(std::int64_t no);

    /// Rebuilds the rows from `ContinueAPI::ldData`, writes both best times and shows the screen.
    void SetLeaderboardData();
    /// Replaces the level tabs with one per level, in order.
    void buildLevelTabs(const std::vector<LevelCatalogueAnswer::Level>& levels);

    /// A time in seconds as "1 H 2 M 3 S 500 MS", leaving out the larger parts that are 0.
    std::string ScoreFormate(float time);

  private:
    void markChosenTab();

    /// The parts of the last time written by `ScoreFormate`.
    float MilliSeconds = 0.0f, Seconds = 0.0f, Minutes = 0.0f, Hours = 0.0f;
    std::vector<engine::ObjectHandle> rows_;
    std::vector<engine::ObjectHandle> tabs_;
};
