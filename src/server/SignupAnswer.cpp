/*
 * Turns sign-up answers into the text to show the user. A refusal lists the server's complaints,
 * while an accepted request still has its body checked before it counts as registered.
 */
#include "server/SignupAnswer.h"

#include "server/AccountTexts.h"
#include "server/ServerEnvelope.h"
#include "server/ServerTexts.h"

namespace SignupAnswer {

std::string refusalText(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    if (!answer.has("message") || !answer.has("errors")) return ServerTexts::kNoActiveInternet;
    std::string text = AccountTexts::kRegistrationError;
    // A field with two complaints adds two lines below the heading; the field's name is not shown.
    for (const engine::JsonMember& field : answer.errors().members()) {
        // A field with one bare text instead of a list still shows it.
        const std::vector<engine::JsonValue> lines =
            field.value.isArray() ? field.value.elements() : std::vector<engine::JsonValue>{field.value};
        for (const engine::JsonValue& line : lines) {
            text += '\n';
            text += line.rawText();
        }
    }
    return text;
}

std::string acceptedText(std::string_view body, bool& registered) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    // Set before the checks, so both early returns report false whatever the caller passed in.
    registered = false;
    if (!answer.hasTypeAndData()) return ServerTexts::kSomethingWentWrong;
    if (!answer.typeIs("success")) return AccountTexts::kRegistrationError;
    registered = true;
    return AccountTexts::kRegisteredSuccessfully;
}

}  // namespace SignupAnswer
