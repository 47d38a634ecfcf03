#pragma once

namespace engine {
class GameObject;
}
class TutorialManager;

/// The game-over pop-up with its two sets of buttons: `GameOverUI` after the pages, `GameOverNoTutorUI`
/// after a game without them.
void buildTutorialGameOver(engine::GameObject& canvas, TutorialManager& manager);
