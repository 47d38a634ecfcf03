/*
 * Carries what the player types or picks in one form control into the static form values of
 * APIManager. A finished edit goes through onEndEdit; a drop-down goes through takeDropdownValue,
 * both when it is shown and when its choice changes. The rules only decide the message and whether
 * the server is asked: the text is stored whether it passed or not. The form values are shared by
 * all instances, so hiding one field also wipes what the others stored.
 */
#include "menus/account/InputFiendValue.h"

#include <initializer_list>

#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menus/account/FieldRules.h"
#include "server/APIManager.h"

using FieldRules::Rule;

// At the first showing rather than before the first frame, so that a field can be used in the frame
// its panel opens.
void InputFiendValue::awake() {
    if (isField) {
        currentFiend = gameObject().getComponent<engine::InputField>();
        // The check flags are read once, here. Setting one after awake has run subscribes nothing.
        if (currentFiend && onEndEditCheck)
            currentFiend->addEndEditListener([this](const std::string& text) { onEndEdit(text); });
        if (currentFiend && onValueChangedCheck)
            currentFiend->addValueChangedListener(
                [this](const std::string& text) { onValueEditChange(text); });
    }
    if (isDropDown) {
        currentDropdown = gameObject().getComponent<engine::Dropdown>();
        if (currentDropdown && onValueChangedCheck)
            currentDropdown->addValueChangedListener([this](int index) { onValueDropdownChange(index); });
    }
    if (errorText) errorText->setText("");
    if (currentFiend) currentFiend->setText("");
}

// The player may leave the preselected option alone, and then no change event comes; taking the
// selection at each showing stores it anyway.
void InputFiendValue::onEnable() {
    if (!isDropDown) return;
    currentDropdown = gameObject().getComponent<engine::Dropdown>();
    takeDropdownValue(false);
}

void InputFiendValue::onDisable() {
    if (errorText) errorText->setText("");
    if (currentFiend) currentFiend->setText("");
    // Reset leaves nullopt, which differs from the empty string that onEndEdit stores for a field
    // left blank. A form value missing from this list would outlive the closed form.
    for (std::optional<std::string>* value :
         {&APIManager::login_password, &APIManager::login_email, &APIManager::reg_address,
          &APIManager::reg_cpass, &APIManager::reg_date, &APIManager::reg_year, &APIManager::reg_month,
          &APIManager::reg_email, &APIManager::reg_fname, &APIManager::reg_lname, &APIManager::reg_pass,
          &APIManager::reg_phone, &APIManager::reg_state, &APIManager::reg_username}) {
        value->reset();
    }
}

void InputFiendValue::onEndEdit(const std::string& typed) {
    struct TextKind {
        bool set;
        bool trimmed;  ///< blanks around names and addresses are never meant
        Rule rule;
        // A reference to the static itself, so assigning through a const row of the table still
        // writes the form value.
        std::optional<std::string>& value;
    };
    const TextKind kinds[] = {
        {PassField, false, Rule::LoginPassword, APIManager::login_password},
        {EmailField, true, Rule::LoginEmail, APIManager::login_email},
        {fnameField, true, Rule::FirstName, APIManager::reg_fname},
        {lnameField, true, Rule::LastName, APIManager::reg_lname},
        {usernameField, true, Rule::UserName, APIManager::reg_username},
        {remailField, true, Rule::RegistrationEmail, APIManager::reg_email},
        {phoneField, false, Rule::Phone, APIManager::reg_phone},
        {addressField, false, Rule::Address, APIManager::reg_address},
        {rpassField, false, Rule::Password, APIManager::reg_pass},
        {rcpassField, false, Rule::PasswordConfirmation, APIManager::reg_cpass},
    };
    for (const TextKind& kind : kinds) {
        if (!kind.set) continue;
        // trimBlanks returns a view into the typed text, hence the copy. Typing " anna " as a user
        // name gives "anna", while passwords, phone and address keep their blanks.
        const std::string text(kind.trimmed ? FieldRules::trimBlanks(typed) : std::string_view(typed));
        // The field shows what is sent.
        if (currentFiend && text != typed) currentFiend->setText(text);
        const FieldRules::Outcome outcome = FieldRules::check(kind.rule, text, APIManager::reg_pass);
        if (outcome.message) setMessage(*outcome.message);
        // The server is asked only about a text that passed its rule. Each callback keeps its own
        // copy of the text, because this loop's local is gone when a late answer arrives.
        if (outcome.passed && APIManager::insta) {
            // An answer counts only while the field still holds the value it was asked about: a slow
            // answer for an earlier value says nothing of the current one.
            if (kind.rule == Rule::UserName)
                startTask(APIManager::insta->checkUserName(text, [this, text](bool free) {
                    if (holds(text)) usernameCallback(free);
                }));
            if (kind.rule == Rule::RegistrationEmail)
                startTask(APIManager::insta->checkEmail(text, [this, text](bool free) {
                    if (holds(text)) emailCallback(free);
                }));
        }
        // Stored without waiting for the server: a name that turns out to be taken stays here, and
        // only the message changes.
        kind.value = text;
    }
}

// Trimming lets an answer for "anna" still count when the field now reads "anna ", but not when it
// reads "annab" or was cleared.
bool InputFiendValue::holds(const std::string& value) const {
    return currentFiend && FieldRules::trimBlanks(currentFiend->text()) == value;
}

void InputFiendValue::onValueEditChange(const std::string& /*text*/) {
    // Nothing is checked per keystroke; the rules run when the edit ends.
}

void InputFiendValue::onValueDropdownChange(int /*index*/) { takeDropdownValue(true); }

void InputFiendValue::takeDropdownValue(bool withMessages) {
    if (!currentDropdown) return;
    const std::string option = currentDropdown->shownOption();
    struct DropdownKind {
        bool set;
        std::optional<std::string>& value;
        std::string taken;
        const char* missing;
    };
    // The month is stored as a number, not as its shown text: position 0 gives "1" and position 11
    // gives "12". The other rows store the option as shown.
    const DropdownKind kinds[] = {
        {stateField, APIManager::reg_state, option, "Select state"},
        {r_dateField, APIManager::reg_date, option, "Select date"},
        {r_monthField, APIManager::reg_month, std::to_string(currentDropdown->value() + 1), "Select month"},
        {r_yearField, APIManager::reg_year, option, "Select year"},
    };
    for (const DropdownKind& kind : kinds) {
        if (!kind.set) continue;
        // An option without text keeps the value stored before; it does not clear it.
        if (option.empty()) {
            if (withMessages) setMessage(kind.missing);
            continue;
        }
        if (withMessages) setMessage("");
        kind.value = kind.taken;
    }
}

// Looks at the raw text, so a field holding only blanks is not reported. A filled field keeps
// whatever message it already shows.
void InputFiendValue::checkRegFields() {
    if (currentFiend && currentFiend->text().empty() && errorText) setMessage("Field is empty");
}

// A free name leaves the message alone, since the rule check has already set it.
void InputFiendValue::usernameCallback(bool result) {
    if (!result) setMessage("Username not available");
}

void InputFiendValue::emailCallback(bool result) {
    if (!result) setMessage("email already registered");
}

bool InputFiendValue::validateEmail(const std::optional<std::string>& email) {
    return FieldRules::validateEmail(email);
}

void InputFiendValue::setMessage(const std::string& message) {
    if (errorText) errorText->setText(message);
}
