#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The panel that tells the user the server moved them to another level; it updates the main menu's
/// level display at the same time. The lower level stands on the left, the higher on the right; the
/// arrow points from the old level to the new one.
class LevelStatusPanel : public engine::Component {
  public:
    static LevelStatusPanel* Instance;

    engine::GameObject* levelSystemPanel = nullptr;
    engine::Image* leftBadgeImg = nullptr;
    engine::Image* rightBadgeImg = nullptr;
    engine::Text* leftLevelTxt = nullptr;
    engine::Text* rightLevelTxt = nullptr;
    engine::Image* arrowImg = nullptr;
    engine::Text* leveltitleTxt = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// A level change the server reported: shown now on the home menu, or by the next home menu when
    /// it came in elsewhere (a game's result).
    static void report(const std::string& ratingValue, const std::string& levelNameValue,
                       std::int64_t levelIDValue, std::int64_t levelIDOldValue);
    /// Forgets a change still waiting to be shown, as a new run of the program starts without one.
    static void forgetUnshown() { unshown_.reset(); }

    void updateLevelStatus(const std::string& ratingValue, const std::string& levelNameValue,
                           std::int64_t levelIDValue, std::int64_t levelIDOldValue, bool promote);
    /// Bound to the panel's close button.
    void closeLevelStatus();

  private:
    struct Change {
        std::string rating;
        std::string levelName;
        std::int64_t levelId = 0;
        std::int64_t oldLevelId = 0;
        bool promote = false;
    };
    static std::optional<Change> unshown_;
};
