/*
 * Builds the modal card that shows the terms in a scroll area, with one button to reject and one
 * to accept them. The builder works out the width the text wraps at and passes it, with the font
 * size, to a `TermsHeight` component on the scroll content. That component sets the content's
 * height in its first update. The clicks go to the `OnlineUIManager`, which also receives the
 * panel.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/AccountCard.h"
#include "scenes/home/AccountPanels.h"

using engine::UiFactory;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

// The same string is displayed and measured, so an edit here changes the scroll height without
// further work.
constexpr char kTerms[] =
    "Welcome to Keep Up. By playing you agree to these terms.\n\n"
    "1. Your account. Keep your password to yourself. One account is meant for one person; an account "
    "logged in on a new device is logged out of the device used before.\n\n"
    "2. Competitive play. Competitive games use attempts from your account. A game that is started counts "
    "as played; results are recorded by the game server and rank you on the level leaderboards. Playing "
    "unfairly or tampering with results closes the account.\n\n"
    "3. Coins and items. Coins are kept by the game server and buy footballers, balls, backgrounds and "
    "boosters in the shop. Coins and items have no cash value and cannot be exchanged or refunded.\n\n"
    "4. Advertisements. The game shows offers of local businesses after each game and counts views, "
    "clicks and calls. Purchases from a business are between you and that business.\n\n"
    "5. Your data. We keep the details you register with, your results and your purchases to run the "
    "game. On this device they are stored encrypted.\n\n"
    "6. Changes. These terms may change with a new version of the game; continuing to play means you "
    "accept the new terms.";

/// Makes the scroll content as tall as the wrapped terms (measured at canvas scale 1, where a unit is a
/// pixel), so the list scrolls to the last line and no further. Measuring lays the whole text out, so it
/// waits for the first frame the terms are shown in: most starts never show them.
class TermsHeight : public engine::Component {
  public:
    // Both values have to match those of the text object, or the measured height will not fit the
    // lines as drawn.
    TermsHeight(float fontSize, float textWidth) : fontSize_(fontSize), textWidth_(textWidth) {}

    void update() override {
        const float textHeight = engine().ui().textRasterizer().wrappedHeight(
            kTerms, static_cast<int>(fontSize_), false, static_cast<int>(textWidth_));
        // The extra 1.5 font sizes make up for the 10 units the text is inset vertically and leave
        // some room after the last line; at a size of 30 they add 45 units.
        gameObject().getComponent<engine::RectTransform>()->setSizeDelta(
            {0.0f, textHeight + 1.5f * fontSize_});
        // Text, size and width stay fixed after this, so one measurement is enough and the layout
        // is not repeated every frame.
        setEnabled(false);
    }

  private:
    float fontSize_;
    float textWidth_;
};

}  // namespace

void buildTermsPanel(engine::GameObject& parent, OnlineUIManager& manager) {
    constexpr float kPanelWidth = 1500.0f;
    constexpr float kSideInset = 70.0f;
    constexpr float kTextLeft = 10.0f;
    constexpr float kTextRight = 30.0f;
    AccountCard::Card panel =
        AccountCard::modal(parent, "tncPanel", {kPanelWidth, 960.0f}, "Terms and Conditions");
    auto area = UiFactory::scrollArea(panel.card, "TermsScroll");
    area.rect.stretch({kSideInset, 200.0f}, {kSideInset, 150.0f});
    engine::RectTransform& content = *area.part.content();
    const float fontSize = Theme::kSmallSize + 2.0f;
    auto terms = UiFactory::text(content.gameObject(), "TermsTxt", kTerms, fontSize, Theme::kTextPrimary,
                                 engine::TextAlign::TopLeft);
    terms.rect.stretch({kTextLeft, 0.0f}, {kTextRight, 10.0f});
    // Comes to 1500 - 2 * 70 - 10 - 30 = 1320 units. It subtracts the same insets the scroll area
    // and the text are placed with, so change those through the constants.
    constexpr float kTextWidth = kPanelWidth - 2.0f * kSideInset - kTextLeft - kTextRight;
    content.gameObject().addComponent<TermsHeight>(fontSize, kTextWidth);

    auto reject = UiFactory::button(panel.card, "rejectTnC", "Reject", engine::ButtonStyle::Danger);
    reject.rect.place(Anchor::kBottom, {-270.0f, 50.0f}, {460.0f, Theme::kButtonHeight});
    reject.part.addListener([&manager] { manager.rejectTnC(); });
    auto accept = UiFactory::button(panel.card, "AcceptTnc", "Accept", engine::ButtonStyle::Primary);
    accept.rect.place(Anchor::kBottom, {270.0f, 50.0f}, {460.0f, Theme::kButtonHeight});
    accept.part.addListener([&manager] { manager.AcceptTnc(); });
    // The manager gets the whole layer, not just the card inside it.
    manager.tncPanel = &panel.layer;
}
