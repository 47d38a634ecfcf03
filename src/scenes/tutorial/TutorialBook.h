#pragma once

namespace engine {
class GameObject;
}
class TutorialManager;

/// The book of tutorial pages, `TutorialUI`, with its next, previous and demo buttons, wired to `manager`.
void buildTutorialBook(engine::GameObject& canvas, TutorialManager& manager);
