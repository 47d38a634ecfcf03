/*
 * Lays out the tutorial as a full-screen backdrop holding one panel per row of `kPages`, all in
 * the same place, with the buttons below them. Panels go into `TutorialImgs` in table order, and
 * the Back and Next buttons ask the manager to move by -1 or +1. This code hides no page or
 * button; it only hands the manager pointers to them. The button callbacks hold a reference to the
 * manager, which must live as long as the buttons can be pressed.
 */
#include "scenes/tutorial/TutorialBook.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/ControlsHint.h"
#include "gameplay/TutorialManager.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Theme = engine::UiTheme;

namespace {

// The pointers refer to string literals, so a page owns nothing. A row that leaves out the last
// value gets `explainsControls = false`.
struct Page {
    const char* title;
    const char* sprite;
    const char* text;
    bool explainsControls = false;  ///< picture and text follow the device in use
};

// Short enough to take in at a glance: one picture, a title and at most two lines.
const std::vector<Page> kPages = {
    {"Keep the ball up!", "ui/tutorial/welcome",
     "Head the ball again and again.\nKeep it in the air as long as you can."},
    {"Run and jump", "ui/tutorial/controls_keys", "", true},
    {"Never let it drop", "ui/tutorial/ground",
     "The ball bounces off you.\nIf it touches the ground, the game is over."},
    {"Watch out!", "ui/tutorial/obstacles",
     "Jump too long and things fly at you.\nDodge what pops up. One hit ends the game."},
    {"Beat the clock", "ui/tutorial/clock", "Your score is the time you keep going.\nReady? Press Play!"},
};

const ControlsHint::Variant kTouchControls{
    "ui/tutorial/controls_touch",
    "Drag the stick to run, tap the button to jump.\nTap again in the air to jump higher."};
const ControlsHint::Variant kKeyControls{
    "ui/tutorial/controls_keys",
    "Run with \u2190 \u2192 or A D, jump with Space.\nPress it again in the air to jump higher."};

// Page and buttons are both measured from the centre. The page covers y from 70 + 430 = 500 down
// to 70 - 430 = -360; a button 112 high at -450 begins at -394, which leaves a gap of 34. Changing
// one of these values means checking the others.
constexpr Vec2 kPageSize{1300.0f, 860.0f};
constexpr float kPageY = 70.0f;
constexpr float kButtonY = -450.0f;

GameObject& buildPage(GameObject& book, std::size_t index, const Page& page) {
    auto panel = UiFactory::panel(book, listMember("TutorialImgs", index));
    panel.rect.place(engine::Anchor::kCenter, {0.0f, kPageY}, kPageSize);
    auto picture = UiFactory::image(panel.object, "Picture", page.sprite);
    // Read as top edges below the page's top, the offsets stack without overlap: the picture ends
    // at 30 + 540 = 570, the title runs from 590 to 674 and the text from 690 to 820, inside the
    // page height of 860.
    picture.rect.place(engine::Anchor::kTop, {0.0f, -30.0f}, {960.0f, 540.0f});
    auto title = UiFactory::text(panel.object, "Title", page.title, 68.0f, Theme::kAccent);
    title.rect.place(engine::Anchor::kTop, {0.0f, -590.0f}, {1200.0f, 84.0f});
    title.part.setBold(true);
    auto text = UiFactory::text(panel.object, "Text", page.text, 42.0f);
    text.rect.place(engine::Anchor::kTop, {0.0f, -690.0f}, {1220.0f, 130.0f});
    // The controls row has an empty text, so its caption comes from the hint, which needs pointers
    // to this panel's own picture and text as well as both variants.
    if (page.explainsControls) {
        auto& hint = panel.object.addComponent<ControlsHint>();
        hint.picture = &picture.part;
        hint.caption = &text.part;
        hint.touch = kTouchControls;
        hint.keys = kKeyControls;
    }
    return panel.object;
}

engine::Button& pageButton(GameObject& book, const char* name, const char* label, engine::ButtonStyle style,
                           float x) {
    auto button = UiFactory::button(book, name, label, style);
    button.rect.place(engine::Anchor::kCenter, {x, kButtonY}, {360.0f, 112.0f});
    return button.part;
}

}  // namespace

void buildTutorialBook(GameObject& canvas, TutorialManager& manager) {
    auto book = UiFactory::panel(canvas, "TutorialUI", Theme::kBackdrop, 0.0f);
    book.rect.stretch();
    manager.TutorialUI = &book.object;
    for (std::size_t i = 0; i < kPages.size(); ++i)
        manager.TutorialImgs.push_back(&buildPage(book.object, i, kPages[i]));

    manager.PreviousTutorialBtn =
        &pageButton(book.object, "PreviousTutorialBtn", "Back", engine::ButtonStyle::Secondary, -440.0f);
    manager.PreviousTutorialBtn->addListener([&manager] { manager.ChangeTutorial(-1); });
    manager.NextTutorialBtn =
        &pageButton(book.object, "NextTutorialBtn", "Next", engine::ButtonStyle::Primary, 440.0f);
    manager.NextTutorialBtn->addListener([&manager] { manager.ChangeTutorial(1); });
    // Play has the same x and size as Next and so covers the same spot; only one of the two should
    // be visible at a time.
    manager.TutorialDemoBtn =
        &pageButton(book.object, "TutorialDemoBtn", "Play", engine::ButtonStyle::Primary, 440.0f);
    manager.TutorialDemoBtn->addListener([&manager] { manager.DemoBtn(); });
}
