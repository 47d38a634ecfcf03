/*
 * Builds the leaderboard from data that ContinueAPI and APIManager already hold. A button press
 * stores the wanted level in APIManager::levelButtonNo and starts a request; SetLeaderboardData
 * later turns the entries into rows, and buildLevelTabs turns the level list into tabs. The shared
 * level number also decides which tab is drawn as active. Rows and tabs are destroyed and made
 * anew at each rebuild, so nothing should keep a pointer to one.
 */
#include "menus/leaderboard/LeaderboardScreen.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LBLevelBtn.h"
#include "menus/leaderboard/LeaderboardData.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "state/SuperSecured.h"

LeaderboardScreen* LeaderboardScreen::Instance = nullptr;

namespace {

// An object may already be gone, as tabs destroy themselves when hidden, so each handle is
// resolved and tested before use.
void destroyAll(std::vector<engine::ObjectHandle>& objects) {
    for (const engine::ObjectHandle& handle : objects)
        if (engine::GameObject* object = handle.get()) object->destroy();
    objects.clear();
}

}  // namespace

void LeaderboardScreen::awake() { Instance = this; }

void LeaderboardScreen::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LeaderboardScreen::LeaderboardBtn() { LeaderboardInternalBtn(0); }

void LeaderboardScreen::LeaderboardInternalBtn(std::int64_t no) {
    APIManager::levelButtonNo = no;
    if (HomeUIManager::Instance) HomeUIManager::Instance->playClick();
    if (ContinueAPI::insta) ContinueAPI::insta->checkleaderboards();
}

void LeaderboardScreen::SetLeaderboardData() {
    if (PracticeModeHighScoreTxt)
        PracticeModeHighScoreTxt->setText(ScoreFormate(SuperSecured::GetFloat("PracticeBestTime", 0.0f)));
    if (CompetitiveModeHighScoreTxt)
        CompetitiveModeHighScoreTxt->setText(APIManager::compBestScore.value_or(""));

    destroyAll(rows_);
    // Gives the reference below something to bind to when there is no ContinueAPI; the old rows
    // are then cleared and the content shrinks to height 0.
    const std::vector<leaderboardData> empty;
    const std::vector<leaderboardData>& entries = ContinueAPI::insta ? ContinueAPI::insta->ldData : empty;
    if (LeaderboardContent) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const RowTemplate& make =
                i % 2 == 0 ? Leaderboard_Data_Dark_Prefab : Leaderboard_Data_Light_Prefab;
            // A missing template ends the list here. The content height is taken from rows_, so it
            // still fits the rows that were made.
            if (!make) break;
            const leaderboardData& entry = entries[i];
            LeaderboardData& row = make(LeaderboardContent->gameObject(), listMember("Row", i));
            row.SetData(entry.ldPosition, entry.ldUsername, entry.ldHours, entry.ldMinutes, entry.ldSeconds,
                        entry.ldMilliSeconds);
            // Rows are stacked downwards from the top: row 0 sits at 0, row 3 at -180.
            if (auto* rect = row.gameObject().getComponent<engine::RectTransform>())
                rect->setAnchoredPosition({0.0f, -kRowSpacing * static_cast<float>(i)});
            rows_.push_back(row.gameObject().handle());
        }
        LeaderboardContent->setSizeDelta(
            {LeaderboardContent->sizeDelta().x, kRowSpacing * static_cast<float>(rows_.size())});
        LeaderboardContent->setAnchoredPosition({0.0f, 0.0f});
    }
    // Runs at each showing because the chosen level may have changed since the tabs were built.
    markChosenTab();
    if (LeaderboardUI) LeaderboardUI->setActive(true);
}

void LeaderboardScreen::buildLevelTabs(const std::vector<LevelCatalogueAnswer::Level>& levels) {
    destroyAll(tabs_);
    if (!LBLevelBtn_Parent || !LBLevelBtn_Prefab) return;
    for (const LevelCatalogueAnswer::Level& level : levels) {
        const std::size_t k = tabs_.size();
        LBLevelBtn& tab = LBLevelBtn_Prefab(LBLevelBtn_Parent->gameObject(), listMember("Tab", k));
        // The half width places the tab by its centre: tab 0 at 65, tab 1 at 195, in a strip 260
        // wide for two tabs.
        if (auto* rect = tab.gameObject().getComponent<engine::RectTransform>())
            rect->setAnchoredPosition({kTabWidth * static_cast<float>(k) + kTabWidth / 2.0f, 0.0f});
        tab.SetBtn(level.id, level.name);
        tabs_.push_back(tab.gameObject().handle());
    }
    LBLevelBtn_Parent->setSizeDelta({kTabWidth * static_cast<float>(tabs_.size()), kTabStripHeight});
}

void LeaderboardScreen::markChosenTab() {
    for (const engine::ObjectHandle& handle : tabs_) {
        engine::GameObject* object = handle.get();
        if (!object) continue;
        const auto* tab = object->getComponent<LBLevelBtn>();
        if (auto* picture = object->getComponent<engine::Image>(); picture && tab)
            picture->setSprite(tab->ButtonLevelValue == APIManager::levelButtonNo ? "ui/tab_active"
                                                                                  : "ui/tab");
    }
}

std::string LeaderboardScreen::ScoreFormate(float time) {
    // A stored time comes from outside: one no game can last reads as none.
    if (!std::isfinite(time) || std::fabs(time) > kLongestTime) time = 0.0f;
    // The limit above keeps the product near 1e12 at most, well inside long long. For 3723.5
    // seconds the parts are 500 ms, 3 s, 2 min and 1 h.
    const auto ms = static_cast<long long>(std::trunc(time * 1000.0f)) % 1000;
    const auto whole = static_cast<long long>(std::trunc(time));
    const long long s = whole % 60;
    const long long m = whole / 60 % 60;
    const long long h = whole / 3600 % 60;
    std::string text = std::to_string(ms) + " MS";
    // Each part is put in front when it or a larger one is above 0, so zeros in the middle stay:
    // 3600 seconds gives "1 H 0 M 0 S 0 MS", while 0 gives "0 MS".
    if (s > 0 || m > 0 || h > 0) text = std::to_string(s) + " S " + text;
    if (m > 0 || h > 0) text = std::to_string(m) + " M " + text;
    if (h > 0) text = std::to_string(h) + " H " + text;
    MilliSeconds = static_cast<float>(ms);
    Seconds = static_cast<float>(s);
    Minutes = static_cast<float>(m);
    Hours = static_cast<float>(h);
    return text;
}
