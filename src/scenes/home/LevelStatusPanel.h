#pragma once

namespace engine {
class GameObject;
}

/// The level-change panel under `area`, hidden.
void buildLevelChangePanel(engine::GameObject& area);
