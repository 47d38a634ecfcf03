/*
 * Turns the buttons of the account panels into panel switches, calls to APIManager or calls to the
 * home menu. The login form, the registration form and the buy confirmation open only after the
 * online check succeeds. Buying takes two steps, with the static itemIDno carrying the item from
 * the first to the second. The three date lists depend on each other: the days are built from the
 * chosen month and year, so they are filled last and refilled by DayReset.
 */
#include "menus/account/OnlineUIManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/SceneIndex.h"
#include "menus/account/DateOfBirth.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "state/SuperSecured.h"

OnlineUIManager* OnlineUIManager::insta = nullptr;
std::string OnlineUIManager::itemIDno;

namespace {

constexpr char kUnfinishedGame[] =
    "Your last competitive game did not finish. End it, then start a new one; it counts as played.";
constexpr char kOpenGameNeverPlayed[] =
    "Your last competitive game was opened on the server, but its start never reached this device. Play it "
    "now with the boosters it was opened with, or end it; ended, it counts as played.";

// Tolerates a null panel, so callers can switch panels that a scene does not have.
void setShown(engine::GameObject* panel, bool shown) {
    if (panel) panel->setActive(shown);
}

}  // namespace

void OnlineUIManager::awake() {
    if (insta && insta != this) {
        gameObject().destroy();
        return;
    }
    insta = this;
}

// A second instance turned away by awake must not clear the pointer to the one that stays.
void OnlineUIManager::onDestroy() {
    if (insta == this) insta = nullptr;
}

void OnlineUIManager::start() {
    setShown(itemConfirmPanel, false);
    // Without a stored answer the default 0 counts as not accepted, so the terms show instead of
    // the start panel until AcceptTnc has stored 1.
    const bool accepted = SuperSecured::GetInt("tnc", 0) == 1;
    setShown(tncPanel, !accepted);
    setShown(startPanel, accepted);
    setShown(overidePanel, false);
    setShown(iosButtons, false);
    setShown(androidButtons, true);
}

void OnlineUIManager::playClick() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->playClick();
}

bool OnlineUIManager::online() { return ContinueAPI::online(true); }

void OnlineUIManager::AcceptTnc() {
    playClick();
    SuperSecured::Set("tnc", std::int32_t{1});
    // Background requests are stopped and the tutorial flag is set before the load is requested,
    // so both are settled when the new scene comes up.
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    APIManager::isTutorial = true;
    engine().scenes().loadScene(kTutorialScene);
}

void OnlineUIManager::rejectTnC() {
    playClick();
    engine().requestQuit();
}

// The panel going away is hidden first: hiding a form field clears every form value, so the drop-downs
// of the panel shown next take their selection after that clear, not before it.
void OnlineUIManager::loginMenu() {
    playClick();
    if (!online()) return;
    setShown(registrationPanel, false);
    setShown(loginPanel, true);
}

void OnlineUIManager::registrationMenu() {
    playClick();
    if (!online()) return;
    // The lists are filled while the panel is still hidden, because a drop-down stores its
    // selection as soon as it is shown and needs its options by then.
    LoadYearsDropDown();
    setShown(loginPanel, false);
    setShown(registrationPanel, true);
}

void OnlineUIManager::openMenu(engine::GameObject& current) {
    playClick();
    current.setActive(true);
}

void OnlineUIManager::closeMenu(engine::GameObject& current) {
    playClick();
    current.setActive(false);
}

void OnlineUIManager::userLoginSubmitBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->userLogin();
}

void OnlineUIManager::userRegiSubmitBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->userRegister();
}

void OnlineUIManager::StoreBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->StoreBtn();
}

// Only remembers the item and asks; nothing is bought until itmBuyButtonConfirm passes the
// remembered number on. When offline, the earlier number stays untouched.
void OnlineUIManager::itmBuyButton(const std::string& itemID) {
    if (!online()) return;
    setShown(itemConfirmPanel, true);
    playClick();
    itemIDno = itemID;
}

void OnlineUIManager::itmBuyButtonConfirm() {
    setShown(itemConfirmPanel, false);
    playClick();
    if (APIManager::insta) APIManager::insta->itmBuyButton(itemIDno);
}

void OnlineUIManager::compeBtn() {
    playClick();
    if (HomeUIManager::Instance) HomeUIManager::Instance->openCloseVerifyUserPanel();
}

void OnlineUIManager::compeStartBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->startCompBtn();
}

void OnlineUIManager::overidePlayBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->overridePlayBtn();
}

void OnlineUIManager::PlayOpenGameBtn() {
    playClick();
    if (APIManager::insta) APIManager::insta->playOpenGame();
}

void OnlineUIManager::showOverridePanel(bool playable) {
    if (overideTxt) overideTxt->setText(playable ? kOpenGameNeverPlayed : kUnfinishedGame);
    if (playOpenGameBtn) playOpenGameBtn->gameObject().setActive(playable);
    if (overideEndBtn) {
        // The position is written for both cases, because the panel may have been opened before
        // with the other one: x is 260 beside the play button and 0 when alone. The height stays
        // as laid out.
        if (auto* rect = overideEndBtn->gameObject().getComponent<engine::RectTransform>())
            rect->setAnchoredPosition({playable ? 260.0f : 0.0f, rect->anchoredPosition().y});
    }
    setShown(overidePanel, true);
}

void OnlineUIManager::LoadYearsDropDown() {
    if (!YearDD || !MonthDD || !DayDD) return;
    const int thisYear = DateOfBirth::currentYear();
    // Positions count from MinYear. If the current year were 2025 and kLikelyAge 20, the position
    // would be 2025 - 20 - 1901 = 104, the entry for 2005.
    YearDD->setOptions(DateOfBirth::yearList(MinYear, thisYear));
    // The list starts at its first year, but opens where most players find theirs.
    YearDD->setLikelyOption(thisYear - DateOfBirth::kLikelyAge - MinYear);
    // The month goes back to the first entry before the days are built, since GetDayList is given
    // the month on show.
    MonthDD->setValue(0);
    DayDD->setOptions(GetDayList(MonthDD->value()));
}

std::vector<std::string> OnlineUIManager::GetDayList(int month) {
    // Written 1-based, so position 1 is logged as month 2. The date logged below is the day last
    // stored by the form, not one picked from the new list.
    engine().log().write("Month " + std::to_string(month + 1));
    std::vector<std::string> days = DateOfBirth::dayList(month, YearDD ? YearDD->shownOption() : "");
    engine().log().write("Selected DateOn " + APIManager::reg_date.value_or(""));
    return days;
}

void OnlineUIManager::DayReset() {
    if (!MonthDD || !DayDD) return;
    // The position is saved before the refill, which may change the selection. Day 31 is position
    // 30: in a list of 30 days it no longer exists and the choice falls back to position 0, the
    // 1st, while day 15 at position 14 is kept.
    const int day = DayDD->value();
    DayDD->setOptions(GetDayList(MonthDD->value()));
    engine().log().write(std::to_string(DayDD->value()) + "   " + std::to_string(day));
    const int count = static_cast<int>(DayDD->options().size());
    DayDD->setValue(day < count ? day : 0);
}
