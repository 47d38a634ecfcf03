#pragma once

namespace engine {
class GameObject;
}
class UIManager;

/// The pause button among the on-screen controls, and the pause panel over the game with its Resume and
/// Home buttons and the question asked before a competitive game ends there; the panels start hidden.
void buildPausePanel(engine::GameObject& canvas, UIManager& ui);
