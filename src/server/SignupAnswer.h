#pragma once

#include <string>
#include <string_view>

/// The message box texts of a registration answer.
namespace SignupAnswer {

/// For a refused registration: "Registration Error" and one line per error text of "errors", each
/// written as JSON (a string keeps its quotes), when the body has both "message" and "errors";
/// otherwise the no-internet text.
std::string refusalText(std::string_view body);
/// For an answer of a success status: "Registered successfully", "Registration Error" or, without
/// "type" and "data", "Something went wrong". `registered` tells whether the account was made.
std::string acceptedText(std::string_view body, bool& registered);

}  // namespace SignupAnswer
