#pragma once

namespace engine {
class GameObject;
}

/// The verification panel under `area`, hidden; returns the panel.
engine::GameObject& buildVerifyUserPanel(engine::GameObject& area);
