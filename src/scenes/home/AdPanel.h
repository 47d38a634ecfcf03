#pragma once

namespace engine {
class GameObject;
}
class AdServer;

/// The ad panel over the game-over screen, `adObj`, under the ad loader's own object so that it and its
/// cards survive scene loads: the card places, the close button locked behind its countdown, and the
/// support call. Wires `ads` to it; the countdown's length is the game scene's "ads.show_timer".
void buildAdPanel(engine::GameObject& owner, AdServer& ads);
