/*
 * Shows a level change at once when both this panel and the home menu exist, and otherwise keeps
 * it in the static unshown_ until a later panel starts. Both paths end in updateLevelStatus, which
 * refreshes the home menu's rating, name and badge before filling the panel. Just one change is
 * kept, so later reports are merged into it.
 */
#include "menus/leaderboard/LevelStatusPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/home/HomeUIManager.h"

LevelStatusPanel* LevelStatusPanel::Instance = nullptr;

namespace {

constexpr engine::Color kPromoted{0, 255, 0, 255};
constexpr engine::Color kDemoted{255, 0, 0, 255};

void write(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

}  // namespace

std::optional<LevelStatusPanel::Change> LevelStatusPanel::unshown_;

void LevelStatusPanel::awake() { Instance = this; }

void LevelStatusPanel::start() {
    if (!unshown_) return;
    // Copied out before the reset, which destroys the stored strings; the reset keeps a later
    // panel from showing the same change again.
    const Change change = *unshown_;
    unshown_.reset();
    updateLevelStatus(change.rating, change.levelName, change.levelId, change.oldLevelId, change.promote);
}

void LevelStatusPanel::report(const std::string& ratingValue, const std::string& levelNameValue,
                              std::int64_t levelIDValue, std::int64_t levelIDOldValue) {
    if (Instance && HomeUIManager::Instance) {
        Instance->updateLevelStatus(ratingValue, levelNameValue, levelIDValue, levelIDOldValue,
                                    levelIDValue > levelIDOldValue);
        return;
    }
    // An earlier change still unshown keeps its old level, so the panel shows the whole move.
    const std::int64_t from = unshown_ ? unshown_->oldLevelId : levelIDOldValue;
    // With 3 to 4 waiting, a report of 4 to 5 is kept as 3 to 5, while a report of 4 to 3 cancels
    // it.
    if (levelIDValue == from) {
        unshown_.reset();  // moved back where it was: nothing to tell
        return;
    }
    unshown_ = Change{ratingValue, levelNameValue, levelIDValue, from, levelIDValue > from};
}

void LevelStatusPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelStatusPanel::updateLevelStatus(const std::string& ratingValue, const std::string& levelNameValue,
                                         std::int64_t levelIDValue, std::int64_t levelIDOldValue,
                                         bool promote) {
    HomeUIManager* home = HomeUIManager::Instance;
    if (!home) return;
    write(home->ratingTxt, ratingValue);
    write(home->levelNametxt, levelNameValue);
    home->showBadge(home->currentLevelImg, levelIDValue);
    if (levelSystemPanel) levelSystemPanel->setActive(true);

    // Sorts the two levels for display: a demotion from 5 to 4 puts 4 on the left and 5 on the
    // right.
    const std::int64_t lower = promote ? levelIDOldValue : levelIDValue;
    const std::int64_t higher = promote ? levelIDValue : levelIDOldValue;
    if (arrowImg) {
        // A negative horizontal scale mirrors the arrow, so one picture serves both directions.
        arrowImg->gameObject().local().scale = {promote ? 1.0f : -1.0f, 1.0f};
        arrowImg->setColor(promote ? kPromoted : kDemoted);
    }
    write(leveltitleTxt, promote ? "PROMOTED" : "DEMOTED");
    home->showBadge(leftBadgeImg, lower);
    write(leftLevelTxt, "Level " + std::to_string(lower));
    home->showBadge(rightBadgeImg, higher);
    write(rightLevelTxt, "Level " + std::to_string(higher));
}

void LevelStatusPanel::closeLevelStatus() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->playClick();
    if (levelSystemPanel) levelSystemPanel->setActive(false);
}
