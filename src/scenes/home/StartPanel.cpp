/*
 * Builds the panel that offers login or registration: a logo, a line of text and two button groups
 * that share one place near the bottom. Clicks go to the `OnlineUIManager`, which receives the
 * panel and both groups at the end. Neither group is switched on or off here.
 */
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/AccountPanels.h"

using engine::UiFactory;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

void buildStartPanel(engine::GameObject& parent, OnlineUIManager& manager) {
    auto panel = UiFactory::group(parent, "startPanel");
    panel.rect.stretch();
    UiFactory::image(panel.object, "StartLogo", "ui/logo")
        .rect.place(Anchor::kTop, {0.0f, -90.0f}, {900.0f, 352.0f});
    auto welcome =
        UiFactory::text(panel.object, "StartTxt", "Log in or create an account to play for the leaderboards",
                        Theme::kBodySize, Theme::kTextPrimary);
    welcome.rect.place(Anchor::kCenter, {0.0f, -20.0f}, {1400.0f, 70.0f});
    welcome.part.setShadow(true);

    // The build for phones uses these; an iOS build would bring its own sign-in buttons.
    auto android = UiFactory::group(panel.object, "androidButtons");
    android.rect.place(Anchor::kBottom, {0.0f, 140.0f}, {1000.0f, Theme::kButtonHeight});
    auto login = UiFactory::button(android.object, "loginMenu", "Login", engine::ButtonStyle::Primary);
    // Each button sits against one edge of the 1000-wide group, which leaves 1000 - 2 * 470 = 60
    // units between them.
    login.rect.place(Anchor::kLeft, {0.0f, 0.0f}, {470.0f, Theme::kButtonHeight});
    // The manager is captured by reference, so it has to outlive the buttons.
    login.part.addListener([&manager] { manager.loginMenu(); });
    auto registration =
        UiFactory::button(android.object, "registrationMenu", "Register", engine::ButtonStyle::Secondary);
    registration.rect.place(Anchor::kRight, {0.0f, 0.0f}, {470.0f, Theme::kButtonHeight});
    registration.part.addListener([&manager] { manager.registrationMenu(); });
    auto ios = UiFactory::group(panel.object, "iosButtons");
    ios.rect.place(Anchor::kBottom, {0.0f, 140.0f}, {1000.0f, Theme::kButtonHeight});

    // These are plain pointers: they hold only while the panel's objects exist.
    manager.startPanel = &panel.object;
    manager.androidButtons = &android.object;
    manager.iosButtons = &ios.object;
}
