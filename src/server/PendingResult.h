#pragma once

#include <optional>
#include <string>

#include "server/ServerRequest.h"

/// The competitive result that waits for the server's confirmation: the open record's id and status in
/// the login state, the time parts, and the game's start and end time in storage. Both the submission at
/// game over and the background retry send it with the same form and read the same answer.
namespace PendingResult {

inline constexpr char kEndpoint[] = "game_completed";
inline constexpr char kUnsetStart[] = "testStart";
inline constexpr char kUnsetEnd[] = "testEnd";

/// A competitive result waits for the server.
bool pending();

/// The "game_completed" form of the stored result, its fields in the order the server reads them.
ServerRequest::Form form(const std::string& serverURL);

/// Forgets the result in memory and storage; `resetTimes` also puts back the unset start and end times.
void clear(bool resetTimes);

/// The message box text for a record closed with `status` (2 or 3).
const char* confirmationText(int status);

/// The server has closed the record: the result is forgotten, the data-sync notice goes and `message`
/// (when there is one) says how it ended.
void settle(const std::optional<std::string>& message);

}  // namespace PendingResult
