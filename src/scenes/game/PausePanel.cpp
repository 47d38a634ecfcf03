/*
 * Builds the pause button and a full-screen cover holding two cards: the pause card and the
 * question about ending the game. The cover and the question are stored in the UIManager, whose
 * methods the buttons call, so it has to outlive them. Each of the two has its own active flag:
 * the cover governs the whole pause display, the question only itself.
 */
#include "scenes/game/PausePanel.h"

#include "engine/GameObject.h"
#include "engine/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/UIManager.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr float kPauseButtonSize = 130.0f;
constexpr Vec2 kButtonSize{380.0f, 112.0f};

void buildPauseButton(GameObject& controls, UIManager& ui) {
    auto face = UiFactory::image(controls, "PauseBtn", "ui/button_round");
    face.rect.place(Anchor::kTopRight, {-100.0f, -100.0f}, {kPauseButtonSize, kPauseButtonSize});
    // The face is a plain image, so it is made a click target for the Button component added to
    // the same object.
    face.part.setRaycastTarget(true);
    face.object.addComponent<engine::Button>().addListener([&ui] { ui.PauseBtn(); });
    // The icon is inset by 24 percent on each side: 130 * 0.24 = 31.2, which leaves a picture 67.6
    // units across.
    const float inset = kPauseButtonSize * 0.24f;
    UiFactory::image(face.object, "Icon", "ui/pause").rect.stretch({inset, inset}, {inset, inset});
}

// Adds a button 70 units up from the panel's bottom edge, x units from its middle, and returns it
// so that the caller can attach the listener.
engine::Button& panelButton(GameObject& panel, const char* name, const char* label, engine::ButtonStyle style,
                            float x) {
    auto button = UiFactory::button(panel, name, label, style);
    button.rect.place(Anchor::kBottom, {x, 70.0f}, kButtonSize);
    return button.part;
}

}  // namespace

void buildPausePanel(GameObject& canvas, UIManager& ui) {
    // Without on-screen controls there is no pause button, but the panels below are still built
    // and stored in ui.
    if (ui.ControllerUI) buildPauseButton(*ui.ControllerUI, ui);

    auto cover = UiFactory::panel(canvas, "PauseUI", Theme::kBackdrop, 0.0f);
    cover.rect.stretch();
    ui.PauseUI = &cover.object;
    auto card = UiFactory::panel(cover.object, "PausePopUp");
    card.rect.place(Anchor::kCenter, {}, {920.0f, 420.0f});
    auto title = UiFactory::text(card.object, "PauseTitle", "Paused", 88.0f, Theme::kAccent);
    title.rect.place(Anchor::kTop, {0.0f, -60.0f}, {820.0f, 120.0f});
    title.part.setBold(true);
    // At -210 and 210 the 380-wide buttons stand 40 apart; the question's pair at -230 and 230
    // stands 80 apart.
    panelButton(card.object, "PauseHomeBtn", "Home", engine::ButtonStyle::Secondary, -210.0f)
        .addListener([&ui] { ui.PauseHomeBtn(); });
    panelButton(card.object, "ResumeBtn", "Resume", engine::ButtonStyle::Primary, 210.0f).addListener([&ui] {
        ui.ResumeBtn();
    });

    // The question stands over the pause panel, inside its cover.
    auto question = UiFactory::panel(cover.object, "EndGameConfirmUI");
    question.rect.place(Anchor::kCenter, {}, {1100.0f, 560.0f});
    ui.EndGameConfirmUI = &question.object;
    auto text = UiFactory::text(question.object, "EndGameConfirmTxt", "", Theme::kBodySize + 4.0f);
    text.rect.place(Anchor::kTop, {0.0f, -50.0f}, {960.0f, 260.0f});
    ui.EndGameConfirmTxt = &text.part;
    panelButton(question.object, "HideEndGameConfirmUI", "Keep playing", engine::ButtonStyle::Secondary,
                -230.0f)
        .addListener([&ui] { ui.HideEndGameConfirmUI(); });
    panelButton(question.object, "EndGameBtn", "End game", engine::ButtonStyle::Danger, 230.0f)
        .addListener([&ui] { ui.EndGameBtn(); });
    // Hidden separately from the cover, so that showing the pause panel does not bring up the
    // question as well.
    question.object.setActive(false);

    cover.object.setActive(false);
}
