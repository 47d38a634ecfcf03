/*
 * Builds the main menu under the canvas: the top strip first, then the logo, the footballer, the
 * bouncing ball and the buttons. The manager receives pointers to the menu and the footballer's
 * picture, plus a list of picture names. Practice and the two tutorial buttons call the manager
 * directly, while Competitive, Shop and Leaderboard get no listener here and are returned for the
 * caller to connect.
 */
#include "scenes/home/MainMenu.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenSystem.h"
#include "engine/ui/UiFactory.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/home/HomeStyle.h"
#include "scenes/home/MenuTopBar.h"

using engine::ButtonStyle;
using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;

namespace {

constexpr Vec2 kPlaySize{640.0f, 150.0f};
constexpr Vec2 kRowSize{420.0f, 118.0f};
constexpr float kRowGap = 24.0f;
constexpr float kRowFontSize = 36.0f;

engine::Button& rowButton(GameObject& menu, int slot, const char* name, const char* caption, const char* icon,
                          ButtonStyle style) {
    auto button = HomeStyle::iconButton(menu, name, caption, icon, style, kRowSize);
    // Slots 0 to 3 are centred on the menu's middle, hence the 1.5. With a step of 420 + 24 = 444
    // the buttons stand at x = -666, -222, 222 and 666.
    const float x = (static_cast<float>(slot) - 1.5f) * (kRowSize.x + kRowGap);
    button.rect.place(Anchor::kBottom, {x, 40.0f}, kRowSize);
    if (engine::Text* label = button.part.label()) label->setFontSize(kRowFontSize);
    return button.part;
}

/// The menu's ball bounces and spins for as long as the menu is there.
void keepBouncing(GameObject& ball) {
    engine::TweenSystem& tweens = ball.engine().tweens();
    // The x repeats the one the ball is placed at, so only the height changes, from -10 to 110.
    // Moving the ball in buildMainMenu means changing both places, or it drifts sideways as it
    // bounces.
    tweens.moveAnchored(ball, {-345.0f, 110.0f}, 0.55f,
                        {.ease = engine::Ease::OutQuad, .repeats = -1, .loop = engine::TweenLoop::PingPong});
    tweens.rotateBy(ball, -360.0f, 2.2f, {.repeats = -1});
}

}  // namespace

MainMenuButtons buildMainMenu(GameObject& canvas, HomeUIManager& manager) {
    GameObject& menu = HomeStyle::area(canvas, "MainMenuUI");
    manager.MainMenuUI = &menu;
    buildMenuTopBar(menu, manager);

    // Clear of the Practice button below it, descenders included.
    UiFactory::image(menu, "Logo", "ui/logo").rect.place(Anchor::kCenter, {0.0f, 195.0f}, {520.0f, 202.0f});
    // Each name gets the suffix of its first idle picture, so "footballer1" becomes
    // "footballer1/idle/1", the picture HomeFootballer starts with. The list keeps the manifest's
    // order, so an index into it is an index into that order.
    for (const std::string& footballer : menu.engine().renderer().textures().manifest().order("footballers"))
        manager.FootballerImages.push_back(footballer + "/idle/1");
    auto footballer = UiFactory::image(menu, "HomeFootballer", "footballer1/idle/1");
    footballer.rect.place(Anchor::kLeft, {170.0f, -60.0f}, {380.0f, 380.0f});
    manager.HomeFootballer = &footballer.part;
    auto ball = UiFactory::image(menu, "HomeBall", "ball/classic");
    ball.rect.place(Anchor::kRight, {-345.0f, -10.0f}, {190.0f, 190.0f});
    ball.rect.setPivot(Anchor::kCenter);  // it spins about its middle
    keepBouncing(ball.object);

    auto practice = HomeStyle::iconButton(menu, "PracticePlayBtn", "Practice", "ui/play",
                                          ButtonStyle::Primary, kPlaySize);
    practice.rect.place(Anchor::kCenter, {0.0f, 10.0f}, kPlaySize);
    practice.part.addListener([&manager] { manager.PracticePlayBtn(); });

    auto competitive = HomeStyle::iconButton(menu, "compeBtn", "Competitive", "ui/booster_2x",
                                             ButtonStyle::Secondary, kPlaySize);
    competitive.rect.place(Anchor::kCenter, {0.0f, -160.0f}, kPlaySize);

    engine::Button& store = rowButton(menu, 0, "StoreBtn", "Shop", "ui/shop", ButtonStyle::Neutral);
    engine::Button& leaderboard =
        rowButton(menu, 1, "LeaderboardBtn", "Leaderboard", "ui/trophy", ButtonStyle::Neutral);
    // The two tutorial buttons share one handler and differ only in the flag they pass.
    rowButton(menu, 2, "TutorialBtn(true)", "How to play", "ui/question", ButtonStyle::Neutral)
        .addListener([&manager] { manager.TutorialBtn(true); });
    rowButton(menu, 3, "TutorialBtn(false)", "Training", "ui/speed", ButtonStyle::Neutral)
        .addListener([&manager] { manager.TutorialBtn(false); });
    return {competitive.part, store, leaderboard};
}
