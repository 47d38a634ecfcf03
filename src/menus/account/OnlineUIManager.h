#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Text;
}  // namespace engine

/// The home scene's account panels: the terms, the start panel, the login and registration forms with
/// the date-of-birth drop-downs, the confirmation of a buy and the offer to override an unfinished
/// competitive game. It holds no account logic: each button plays the click and hands over to the
/// server client or the home menu. Each load of the home scene brings a new one.
class OnlineUIManager : public engine::Component {
  public:
    static OnlineUIManager* insta;
    /// The item number chosen to buy, kept between the buy button and its confirmation.
    static std::string itemIDno;

    engine::GameObject* startPanel = nullptr;
    engine::GameObject* loginPanel = nullptr;
    engine::GameObject* registrationPanel = nullptr;
    engine::GameObject* itemConfirmPanel = nullptr;
    engine::GameObject* tncPanel = nullptr;
    engine::GameObject* overidePanel = nullptr;
    engine::Text* overideTxt = nullptr;
    /// Shown on the override panel only for this device's own game whose start answer was lost.
    engine::Button* playOpenGameBtn = nullptr;
    /// The panel's End it button, which makes room for Play it.
    engine::Button* overideEndBtn = nullptr;
    /// The confirmation's item name and price; the shop writes them before it asks for the confirmation.
    engine::Text* itemNameTxt = nullptr;
    engine::Text* itemPriceTxt = nullptr;

    int MinYear = 1901;
    engine::Dropdown* YearDD = nullptr;
    engine::Dropdown* MonthDD = nullptr;
    engine::Dropdown* DayDD = nullptr;
    engine::GameObject* iosButtons = nullptr;
    engine::GameObject* androidButtons = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void AcceptTnc();
    void rejectTnC();
    void loginMenu();
    void registrationMenu();
    void openMenu(engine::GameObject& current);
    void closeMenu(engine::GameObject& current);
    void userLoginSubmitBtn();
    void userRegiSubmitBtn();
    void StoreBtn();
    void itmBuyButton(const std::string& itemID);
    void itmBuyButtonConfirm();
    void compeBtn();
    void compeStartBtn();
    void overidePlayBtn();
    void PlayOpenGameBtn();
    /// Opens the override panel; `playable` offers to play the open game as well as to end it.
    void showOverridePanel(bool playable);

    void LoadYearsDropDown();
    /// The day texts for a 0-based month, February by the year on show in `YearDD`.
    std::vector<std::string> GetDayList(int month);
    /// Refills the days for the chosen month and year, keeping the chosen day while it exists.
    void DayReset();

  private:
    void playClick();
    bool online();
};
