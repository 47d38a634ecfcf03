#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class HomeUIManager;

/// `CompetitiveGameSelectionUI`: the booster choice before a competitive game, hidden at first. Returns
/// its play button, whose action asks the server to start the game.
engine::Button& buildCompetitiveSelection(engine::GameObject& canvas, HomeUIManager& manager);
