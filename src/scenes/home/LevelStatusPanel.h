#pragma once

namespace engine {
class GameObject;
}

/// The level-change panel under `area`, hidden.
void buildLevelStatusPanel(engine::GameObject& area);
