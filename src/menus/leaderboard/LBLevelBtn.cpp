/*
 * Carries a level id from SetBtn to the press of a tab, which makes it the shared chosen level and
 * requests its board.
 */
#include "menus/leaderboard/LBLevelBtn.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/AudioManagerNew.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"

void LBLevelBtn::onDisable() {
    ButtonLevelValue = 0;
    gameObject().destroy();
}

void LBLevelBtn::OpenLevelLeaderboard() {
    // Stored before the request, since that call is given no level of its own.
    APIManager::levelButtonNo = ButtonLevelValue;
    if (ContinueAPI::insta) ContinueAPI::insta->loadleaderboardfromID();
    if (AudioManagerNew::instance) AudioManagerNew::instance->playEffect(clickSound, 0.6f);
}

void LBLevelBtn::SetBtn(std::int64_t value, const std::string& name) {
    ButtonLevelValue = value;
    if (ButtonLevelName) ButtonLevelName->setText(name);
}
