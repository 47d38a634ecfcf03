#include "scenes/home/HomeScreen.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenShade.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/home/CompetitiveSelection.h"
#include "scenes/home/HomeStyle.h"
#include "scenes/home/MainMenu.h"

using engine::GameObject;
using engine::UiFactory;

namespace {

/// The night stadium behind the menus, drawn as the game draws its backgrounds.
void buildBackdrop(engine::Scene& scene) {
    auto& camera = scene.create("Main Camera").addComponent<engine::Camera>();
    const float height = camera.orthographicSize();
    auto& background = scene.create("HomeBackground").addComponent<engine::SpriteRenderer>("background/5");
    // Wide enough for the widest phone screens, and as high as the view.
    background.setSize({2.0f * height * 2.4f, 2.0f * height * 2.4f * 9.0f / 16.0f});
    background.setStill(true);
    // Darkens the stadium so that the menu reads over it; kept in the still layer with the stadium.
    auto& shade = scene.create("HomeShade").addComponent<engine::ScreenShade>(engine::Color{6, 10, 22, 120});
    shade.setSortingOrder(background.sortingOrder() + 1);
}

}  // namespace

HomeLayout buildHomeScreen(engine::Scene& scene, HomeUIManager& manager) {
    GameObject& canvas = UiFactory::canvas(scene, "HomeCanvas").object;

    buildBackdrop(scene);

    const MainMenuButtons menu = buildMainMenu(canvas, manager);
    GameObject& userMenu = HomeStyle::area(canvas, "UserMenuUI");
    manager.UserMenuUI = &userMenu;
    GameObject& storeArea = HomeStyle::area(canvas, "StoreUIArea");
    GameObject& leaderboardArea = HomeStyle::area(canvas, "LeaderboardUIArea");
    engine::Button& play = buildCompetitiveSelection(canvas, manager);
    GameObject& verifyArea = HomeStyle::area(canvas, "verifyuserUIArea");
    GameObject& popups = HomeStyle::area(canvas, "HomePopupsArea");

    return {canvas,          *manager.MainMenuUI, userMenu, storeArea,
            leaderboardArea, verifyArea,          popups,   menu.compeBtn,
            menu.StoreBtn,   menu.LeaderboardBtn, play};
}
