#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Dropdown;
class InputField;
class Text;
}  // namespace engine

/// One field of the login or registration form: copies the field's value into the login state's form
/// values, writes a short advisory message under the field, and for the user name and the registration
/// e-mail asks the server whether the value is still free. The flags, set when the form is built, say
/// which field this is; normally exactly one kind flag is set.
class InputFiendValue : public engine::Component {
  public:
    static constexpr const char* MatchEmailPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

    engine::Text* errorText = nullptr;  ///< where the message shows; may be absent

    bool isField = true;
    bool isDropDown = false;
    bool onEndEditCheck = false;
    bool onValueChangedCheck = false;

    bool EmailField = false;
    bool PassField = false;
    bool fnameField = false;
    bool lnameField = false;
    bool usernameField = false;
    bool phoneField = false;
    bool addressField = false;
    bool stateField = false;
    bool rpassField = false;
    bool rcpassField = false;
    bool r_dateField = false;
    bool r_monthField = false;
    bool r_yearField = false;
    bool remailField = false;

    /// Finds its field or drop-down, subscribes, and clears message and text.
    void awake() override;
    /// A drop-down takes its current selection (no message).
    void onEnable() override;
    /// Clears the message, the field and every value of both forms.
    void onDisable() override;

    void onEndEdit(const std::string& text);
    void onValueEditChange(const std::string& text);
    void onValueDropdownChange(int index);
    /// "Field is empty" under an empty text field.
    void checkRegFields();
    void usernameCallback(bool result);
    void emailCallback(bool result);
    static bool validateEmail(const std::optional<std::string>& email);

  private:
    void setMessage(const std::string& message);
    /// Whether the field's text, blanks aside, is `value` now.
    bool holds(const std::string& value) const;
    /// Stores the drop-down's selected option into the values its flags name; with `withMessages`
    /// an option without text shows its flag's message instead.
    void takeDropdownValue(bool withMessages);

    engine::InputField* currentFiend = nullptr;
    engine::Dropdown* currentDropdown = nullptr;
};
