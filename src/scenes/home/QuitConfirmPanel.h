#pragma once

namespace engine {
class GameObject;
}
class HomeUIManager;

/// The question Back asks before the game quits, `QuitConfirmUI`, hidden; its buttons call the manager.
void buildQuitConfirmPanel(engine::GameObject& parent, HomeUIManager& manager);
