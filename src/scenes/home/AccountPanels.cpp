/*
 * Creates the OnlineUIManager, lets one builder per panel register its controls there, then
 * connects the main menu's buttons. The manager comes first because every builder takes it.
 */
#include "scenes/home/AccountPanels.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/HomeLayout.h"

void buildAccountPanels(engine::Scene& scene, const HomeLayout& layout) {
    auto& manager = scene.create("OnlineUIManager").addComponent<OnlineUIManager>();
    buildStartPanel(layout.UserMenuUI, manager);
    buildLoginPanel(layout.UserMenuUI, manager);
    buildRegistrationPanel(layout.UserMenuUI, manager);
    // Last in the area, so the terms cover everything behind them on first launch.
    buildTermsPanel(layout.UserMenuUI, manager);
    buildItemConfirmPanel(layout.HomePopupsArea, manager);
    buildOverridePanel(layout.HomePopupsArea, manager);

    // These buttons belong to the layout, yet their listeners refer to the manager, so it must
    // live as long as they can be clicked.
    layout.compeBtn.addListener([&manager] { manager.compeBtn(); });
    layout.StoreBtn.addListener([&manager] { manager.StoreBtn(); });
    layout.compeStartBtn.addListener([&manager] { manager.compeStartBtn(); });
}
