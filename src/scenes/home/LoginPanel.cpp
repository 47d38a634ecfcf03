/*
 * Builds the login form as a hidden modal card and hands its layer to the manager. The two fields
 * are told apart by a flag set on each, and the Login button and a submit from either field all
 * end in the same userLoginSubmitBtn call. The listeners hold the manager by reference, so it must
 * outlive the panel.
 */
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/InputFiendValue.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/AccountCard.h"
#include "scenes/home/AccountPanels.h"

using engine::ContentType;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

void buildLoginPanel(engine::GameObject& parent, OnlineUIManager& manager) {
    AccountCard::Card panel = AccountCard::modal(parent, "loginPanel", {1100.0f, 720.0f}, "Login");
    AccountCard::closeButton(panel, manager);
    constexpr float kWidth = 820.0f;
    InputFiendValue& email = AccountCard::field(panel.card, "EmailField", "E-mail or user name",
                                                ContentType::Standard, 100, {0.0f, -170.0f}, kWidth);
    email.EmailField = true;
    InputFiendValue& password = AccountCard::field(panel.card, "PassField", "Password", ContentType::Password,
                                                   64, {0.0f, -330.0f}, kWidth);
    password.PassField = true;

    auto submit =
        engine::UiFactory::button(panel.card, "userLoginSubmitBtn", "Login", engine::ButtonStyle::Primary);
    submit.rect.place(Anchor::kBottom, {0.0f, 60.0f}, {520.0f, Theme::kButtonHeight});
    submit.part.addListener([&manager] { manager.userLoginSubmitBtn(); });
    // Either field submits the whole form, so the player need not move to the button first. The
    // list holds addresses because an initializer list cannot hold references.
    for (InputFiendValue* field : {&email, &password}) {
        field->gameObject().getComponent<engine::InputField>()->addSubmitListener(
            [&manager] { manager.userLoginSubmitBtn(); });
    }
    panel.layer.setActive(false);  // opened from the start panel
    manager.loginPanel = &panel.layer;
}
