/*
 * Checks that panels holding a form or text really hide what lies behind them, by comparing a
 * pixel of the drawn frame with the panel's own image colour. Each panel is made active, given two
 * frames to settle, then the world and the interface are drawn and the pixels read back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlHandles.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"
#include "menus/account/OnlineUIManager.h"
#include "support/GameSceneFixture.h"

namespace {

class PanelOpacity : public GameSceneFixture {
  protected:
    /// The colour drawn just inside the panel's top left corner, clear of its rounding and children.
    SDL_Color drawnInside(const std::string& name) {
        engine::Renderer& renderer = engine->renderer();
        renderer.beginFrame();
        renderer.renderWorld();
        engine->ui().draw(renderer.draws(), &renderer.textures());
        const engine::UiRect bounds = engine->ui().frameOf(object(name))->screenBounds();
        const engine::SdlSurface pixels = engine->renderer().readPixels();
        const int x = static_cast<int>(bounds.min.x + 40.0f);
        const int y = static_cast<int>(bounds.min.y + 40.0f);
        const Uint32 pixel =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch)[x];
        SDL_Color color{};
        SDL_GetRGBA(pixel, pixels->format, &color.r, &color.g, &color.b, &color.a);
        return color;
    }
    void expectOpaque(const std::string& name) {
        SCOPED_TRACE(name);
        const engine::Color own = object(name).getComponent<engine::Image>()->color();
        // A translucent colour already fails here. The comparison that follows catches a panel
        // whose colour is opaque but which is still drawn blended.
        ASSERT_EQ(own.a, 255);
        const SDL_Color drawn = drawnInside(name);
        EXPECT_EQ(drawn.r, own.r);
        EXPECT_EQ(drawn.g, own.g);
        EXPECT_EQ(drawn.b, own.b);
    }
};

}  // namespace

TEST_F(PanelOpacity, PanelsThatHoldAFormOrTextHideWhatIsBehindThem) {
    store("tnc", "1");  // past the terms, which would stand in front
    start(0);
    engine->reachability().setOverride(false);
    frames(2);
    OnlineUIManager& online = *OnlineUIManager::insta;
    for (engine::GameObject* panel : {online.loginPanel, online.registrationPanel}) {
        panel->setActive(true);
        frames(2);
        expectOpaque(panel->name() + "Card");
        // Hidden again so that this panel cannot stand in front of the next one when its pixel is
        // read.
        panel->setActive(false);
    }
    AdServer::insta->adObj->setActive(true);
    frames(2);
    expectOpaque("adObj");
}
