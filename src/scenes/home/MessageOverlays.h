#pragma once

namespace engine {
class Scene;
}

/// Builds the `MessageManager` object with its own canvas, drawn above every scene's interface: the message
/// box, the loading overlay, the no-internet banner and the data-sync notice, all hidden at first.
void buildMessageOverlays(engine::Scene& scene);
