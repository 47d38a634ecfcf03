#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class OnlineUIManager;
struct HomeLayout;

/// The account panels of the home scene and their manager. The terms, start, login and registration
/// panels go into the logged-out area, the buy confirmation and the override offer into the logged-in
/// menus' pop-ups; the main menu's Competitive and Store buttons and the booster choice's play button
/// call the manager.
void buildAccountPanels(engine::Scene& scene, const HomeLayout& layout);

// One builder per panel; each sets its panel (and its controls) in `manager`.
void buildTermsPanel(engine::GameObject& parent, OnlineUIManager& manager);
void buildStartPanel(engine::GameObject& parent, OnlineUIManager& manager);
void buildLoginPanel(engine::GameObject& parent, OnlineUIManager& manager);
void buildRegistrationPanel(engine::GameObject& parent, OnlineUIManager& manager);
void buildItemConfirmPanel(engine::GameObject& parent, OnlineUIManager& manager);
void buildOverridePanel(engine::GameObject& parent, OnlineUIManager& manager);
