/*
 * Builds the hidden registration form: text fields in two columns, a state list and three
 * drop-downs for the date of birth. Each input carries an InputFiendValue with one flag raised to
 * say which value it supplies. The text fields come from a table that is walked in two parts, with
 * the drop-downs built in between. The button and a submit from any text field run the same steps:
 * check every text field, then call the manager.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/DateOfBirth.h"
#include "menus/account/InputFiendValue.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/AccountCard.h"
#include "scenes/home/AccountPanels.h"

using engine::ContentType;
using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr float kColumn = 720.0f;
// Column centres. With 720 wide columns they cover -750 to -30 and 30 to 750, which leaves 60
// between them and fits the 1660 wide card.
constexpr float kLeft = -390.0f, kRight = 390.0f;
// The tops of the five rows; the fourth leaves room for the captions above its drop-downs.
constexpr float kRows[] = {-145.0f, -285.0f, -425.0f, -615.0f, -765.0f};

// The offset from the card's top for a row from 0 to 4; negative values go down.
float row(int index) { return kRows[index]; }

const std::vector<std::string>& states() {
    // Made once, on the first call. The drop-down takes its options by value, so this list stays
    // whole when they are moved on.
    static const std::vector<std::string> names = {
        "Abia",        "Adamawa",  "Akwa Ibom", "Anambra", "Bauchi",  "Bayelsa", "Benue",     "Borno",
        "Cross River", "Delta",    "Ebonyi",    "Edo",     "Ekiti",   "Enugu",   "FCT Abuja", "Gombe",
        "Imo",         "Jigawa",   "Kaduna",    "Kano",    "Katsina", "Kebbi",   "Kogi",      "Kwara",
        "Lagos",       "Nasarawa", "Niger",     "Ogun",    "Ondo",    "Osun",    "Oyo",       "Plateau",
        "Rivers",      "Sokoto",   "Taraba",    "Yobe",    "Zamfara"};
    return names;
}

/// A drop-down that copies its selection into the form values on every change.
InputFiendValue& dropdownField(GameObject& parent, const std::string& name, std::vector<std::string> options,
                               Vec2 position, float width) {
    auto dropdown = UiFactory::dropdown(parent, name, std::move(options));
    dropdown.rect.place(Anchor::kTop, position, {width, Theme::kFieldHeight});
    auto& value = dropdown.object.addComponent<InputFiendValue>();
    // These switches mark the value as coming from a drop-down instead of a text field, and ask
    // for a check on every change.
    value.isField = false;
    value.isDropDown = true;
    value.onValueChangedCheck = true;
    value.errorText = &AccountCard::messageLine(dropdown.object);
    return value;
}

}  // namespace

void buildRegistrationPanel(GameObject& parent, OnlineUIManager& manager) {
    AccountCard::Card panel = AccountCard::modal(parent, "registrationPanel", {1660.0f, 1060.0f}, "Register");
    AccountCard::closeButton(panel, manager);
    GameObject& card = panel.card;

    // One line of the form's table. `flag` points to the InputFiendValue member that is set to
    // true for this field, so a single routine can build every text field.
    struct TextField {
        const char* name;
        const char* placeholder;
        ContentType type;
        int limit;
        Vec2 position;
        bool InputFiendValue::*flag;
    };
    const TextField textFields[] = {
        {"fnameField", "First name", ContentType::Name, 50, {kLeft, row(0)}, &InputFiendValue::fnameField},
        {"lnameField", "Last name", ContentType::Name, 50, {kRight, row(0)}, &InputFiendValue::lnameField},
        {"usernameField",
         "User name",
         ContentType::Standard,
         30,
         {kLeft, row(1)},
         &InputFiendValue::usernameField},
        {"remailField",
         "E-mail",
         ContentType::Standard,
         100,
         {kRight, row(1)},
         &InputFiendValue::remailField},
        // The phone takes what is typed, separators included: the rule says when it is no 11-digit
        // number, while dropping characters could turn a wrong number into another valid one.
        {"phoneField",
         "Phone (11 digits)",
         ContentType::Standard,
         32,
         {kLeft, row(2)},
         &InputFiendValue::phoneField},
        {"addressField",
         "Address",
         ContentType::Standard,
         199,
         {kRight, row(2)},
         &InputFiendValue::addressField},
        {"rpassField",
         "Password (8 or more)",
         ContentType::Password,
         64,
         {kLeft, row(4)},
         &InputFiendValue::rpassField},
        {"rcpassField",
         "Confirm password",
         ContentType::Password,
         64,
         {kRight, row(4)},
         &InputFiendValue::rcpassField},
    };
    // Only text fields are collected here; the submit code below relies on each entry having an
    // InputField.
    std::vector<InputFiendValue*> fields;
    const auto addTextField = [&](const TextField& spec) {
        InputFiendValue& field = AccountCard::field(card, spec.name, spec.placeholder, spec.type, spec.limit,
                                                    spec.position, kColumn);
        // Raises the one member that the table line names; for "fnameField" this is
        // field.fnameField = true.
        field.*spec.flag = true;
        fields.push_back(&field);
    };
    // Tab follows the order of building: the rows above the drop-downs, the drop-downs, the passwords.
    const auto passwords =
        std::find_if(std::begin(textFields), std::end(textFields),
                     [](const TextField& spec) { return spec.flag == &InputFiendValue::rpassField; });
    // Builds the entries before rpassField, six of the eight. That entry and all after it wait
    // until the drop-downs exist, so a new field belongs before it in the table unless it should
    // come after them in Tab order.
    std::for_each(std::begin(textFields), passwords, addTextField);

    AccountCard::caption(card, "StateCaption", "State", {kLeft, row(3) + 44.0f}, kColumn);
    dropdownField(card, "stateField", states(), {kLeft, row(3)}, kColumn).stateField = true;

    // Day, month and year side by side in the right column.
    AccountCard::caption(card, "DobCaption", "Date of birth", {kRight, row(3) + 44.0f}, kColumn);
    constexpr float kDayWidth = 200.0f, kMonthWidth = 230.0f, kYearWidth = 260.0f, kGap = 15.0f;
    // The left edge of the right column: 390 - 360 = 30. From there day covers 30 to 230, month
    // 245 to 475 and year 490 to 750. The three widths and two gaps add up to the column's 720, so
    // widening one means narrowing another.
    const float left = kRight - kColumn * 0.5f;
    InputFiendValue& day = dropdownField(card, "DayDD", DateOfBirth::dayList(0, ""),
                                         {left + kDayWidth * 0.5f, row(3)}, kDayWidth);
    day.r_dateField = true;
    InputFiendValue& month =
        dropdownField(card, "MonthDD", DateOfBirth::monthNames(),
                      {left + kDayWidth + kGap + kMonthWidth * 0.5f, row(3)}, kMonthWidth);
    month.r_monthField = true;
    InputFiendValue& year =
        dropdownField(card, "YearDD", {}, {kRight + kColumn * 0.5f - kYearWidth * 0.5f, row(3)}, kYearWidth);
    year.r_yearField = true;
    manager.DayDD = day.gameObject().getComponent<engine::Dropdown>();
    manager.MonthDD = month.gameObject().getComponent<engine::Dropdown>();
    manager.YearDD = year.gameObject().getComponent<engine::Dropdown>();
    // The years are filled in before the listeners are added, so this cannot trigger DayReset.
    // MinYear is read now and must be set before the form is built.
    manager.YearDD->setOptions(DateOfBirth::yearList(manager.MinYear, DateOfBirth::currentYear()));
    // How many days there are depends on the month and, for February, on the year, so a change of
    // either calls DayReset.
    manager.MonthDD->addValueChangedListener([&manager](int) { manager.DayReset(); });
    manager.YearDD->addValueChangedListener([&manager](int) { manager.DayReset(); });
    std::for_each(passwords, std::end(textFields), addTextField);

    auto submit = UiFactory::button(card, "userRegiSubmitBtn", "Register", engine::ButtonStyle::Primary);
    submit.rect.place(Anchor::kBottom, {0.0f, 30.0f}, {560.0f, Theme::kButtonHeight});
    // The field list is captured by value because the listeners outlive this function. The copy is
    // taken after the password fields were added, so it holds all eight; made any earlier, it
    // would leave them out of the check.
    auto submitForm = [&manager, fields] {
        for (InputFiendValue* field : fields) field->checkRegFields();
        manager.userRegiSubmitBtn();
    };
    submit.part.addListener(submitForm);
    for (InputFiendValue* field : fields)
        field->gameObject().getComponent<engine::InputField>()->addSubmitListener(submitForm);
    panel.layer.setActive(false);  // opened from the start panel
    manager.registrationPanel = &panel.layer;
}
