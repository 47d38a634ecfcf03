/*
 * Builds the verification message box and the component behind it. The component receives pointers
 * to the layer and to the message text, and both buttons call its methods. The finished layer is
 * hidden before it is returned.
 */
#include "scenes/home/VerifyUserPanel.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

GameObject& buildVerifyUserPanel(GameObject& area) {
    // Lives on an object of its own in the scene and not on the layer, so hiding the layer does
    // not deactivate the component as well.
    auto& panel = area.scene().create("VerifyUserPanel").addComponent<VerifyUserPanel>();

    auto layer = HomeStyle::modalLayer(area, "verifyuserUI");
    panel.verifyuserUI = &layer.object;

    auto card = UiFactory::panel(layer.object, "VerifyCard");
    card.rect.place(Anchor::kCenter, {}, {1100.0f, 680.0f});
    UiFactory::image(card.object, "Icon", "ui/user")
        .rect.place(Anchor::kTop, {0.0f, -50.0f}, {120.0f, 120.0f});
    // Starts empty; the component reaches the text through the pointer set below.
    auto message = UiFactory::text(card.object, "verifyErrorTxt", "", Theme::kBodySize, Theme::kTextPrimary);
    message.rect.stretch({80.0f, 200.0f}, {80.0f, 180.0f});
    panel.verifyErrorTxt = &message.part;

    auto open = UiFactory::button(card.object, "verifyUserButton", "Open website");
    open.rect.place(Anchor::kBottom, {0.0f, 60.0f}, {480.0f, Theme::kButtonHeight});
    // The component is captured by reference and has to outlive both buttons.
    open.part.addListener([&panel] { panel.verifyUserButton(); });

    auto close = HomeStyle::roundButton(card.object, "HideVerifyUserPanel", "ui/close", 110.0f);
    close.rect.place(Anchor::kTopRight, {-10.0f, -10.0f}, {110.0f, 110.0f});
    close.part.addListener([&panel] { panel.HideVerifyUserPanel(); });

    layer.object.setActive(false);
    return layer.object;
}
