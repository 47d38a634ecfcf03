/*
 * Builds the ad overlay once, hides it, and fills in the ad server's fields so that it can run the
 * panel afterwards. Control comes back through the two buttons, whose listeners call into the
 * server. Those listeners hold the server by reference, so it must live as long as the panel; the
 * canvas is created under the owner's object for that lifetime. Cards are not made here: the
 * server only receives their places and a function that builds one.
 */
#include "scenes/home/AdPanel.h"

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "scenes/SceneTunables.h"
#include "scenes/home/AdCardTemplate.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

// Over the game-over screen, under the message overlays, so that a message stays readable over the ads.
constexpr int kAdSortOrder = 900;
// Measured from centre to centre, so the three card places come out at x = -520, 0 and 520.
constexpr float kCardSpacing = 520.0f;
constexpr float kCardsY = -20.0f;
constexpr float kCloseSize = 130.0f;

}  // namespace

void buildAdPanel(GameObject& owner, AdServer& ads) {
    const SceneTunables tunables = SceneTunables::load("game");
    ads.adShowTimer = tunables.number("ads.show_timer", 30.0f);
    // Copied only after the length is read from the tunables, so the first countdown starts from
    // the full time.
    ads.remainTimer = ads.adShowTimer;

    engine::Scene& scene = owner.scene();
    GameObject& canvas = scene.create("AdCanvas", &owner);
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().setSortOrder(kAdSortOrder);

    // Opaque: over the game-over cover the game showed through by a few percent, and an opaque fill spares
    // drawing everything under it.
    auto panel = UiFactory::panel(canvas, "adObj", {6, 10, 22, 255}, 0.0f);
    panel.rect.stretch();
    panel.part.style().outlineWidth = 0.0f;
    panel.part.style().shadowSize = 0.0f;
    ads.adObj = &panel.object;

    auto ribbon = UiFactory::image(panel.object, "AdTitleRibbon", "ui/ribbon");
    ribbon.rect.place(Anchor::kTop, {0.0f, -95.0f}, {720.0f, 150.0f});
    auto title =
        UiFactory::text(ribbon.object, "AdTitleTxt", "Local Deals", Theme::kTitleSize, Theme::kTextPrimary);
    title.rect.stretch({60.0f, 30.0f}, {60.0f, 40.0f});
    title.part.setBold(true);
    title.part.setShadow(true);
    title.part.setWrap(false);

    // Appends to the list rather than replacing it, so this function must run once for each ad
    // server; a second run would leave six places instead of three.
    for (int place = -1; place <= 1; ++place) ads.adPoz.push_back({place * kCardSpacing, kCardsY});
    // Captures nothing, so the server can keep it and call it long after this function has
    // returned.
    ads.cardTemplate = [](GameObject& parent, std::size_t index) -> AdDetails& {
        return buildAdCard(parent, index);
    };

    auto close = UiFactory::image(panel.object, "closeButtonObj", "ui/button_round");
    close.rect.place(Anchor::kTopRight, {-100.0f, -100.0f}, {kCloseSize, kCloseSize});
    auto& closeButton = close.object.addComponent<engine::Button>();
    closeButton.addListener([&ads] { ads.showhideAd(false); });
    ads.closeButtonObj = &closeButton;
    UiFactory::image(close.object, "Icon", "ui/close")
        .rect.stretch({kCloseSize * 0.24f, kCloseSize * 0.24f}, {kCloseSize * 0.24f, kCloseSize * 0.24f});
    // While it counts, the countdown covers the cross on a disc of its own.
    auto counter = UiFactory::image(close.object, "adShowCounter", "ui/counter");
    // Negative insets grow the disc past the button by 6 units on each side: 142 across over a
    // button of 130.
    counter.rect.stretch({-6.0f, -6.0f}, {-6.0f, -6.0f});
    counter.part.setRaycastTarget(false);
    // The digits sit on the disc's own object, so switching that one object on or off shows or
    // hides both.
    auto& seconds = counter.object.addComponent<engine::Text>("");
    seconds.setFontSize(54.0f);
    seconds.setColor(Theme::kAccent);
    seconds.setBold(true);
    seconds.setWrap(false);
    counter.object.setActive(false);
    ads.adShowCounter = &seconds;

    // Beside the support button, clear of the cards at every screen size.
    auto result = UiFactory::panel(panel.object, "adResultPanel", Theme::kPanelRaised);
    result.rect.place(Anchor::kBottomLeft, {50.0f, 30.0f}, {660.0f, 170.0f});
    auto resultText = UiFactory::text(result.object, "adResultTxt", "", 38.0f, Theme::kTextPrimary,
                                      engine::TextAlign::Left);
    resultText.rect.stretch({30.0f, 10.0f}, {20.0f, 10.0f});
    ads.adResultTxt = &resultText.part;

    auto support =
        UiFactory::button(panel.object, "Callingis(1)", "Call Support", engine::ButtonStyle::Secondary);
    // On a canvas 1920 units wide this button spans 750 to 1170, while the result panel ends at 50
    // + 660 = 710, which leaves 40 units between them.
    support.rect.place(Anchor::kBottom, {0.0f, 80.0f}, {420.0f, 96.0f});
    support.part.addListener([&ads] { ads.Callingis(1); });

    panel.object.setActive(false);
}
