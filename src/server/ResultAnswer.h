#pragma once

#include <optional>
#include <string_view>

/// What the server answers to a competitive result ("game_completed").
namespace ResultAnswer {

/// How the server closed the record: 2 recorded, 3 cancelled; nullopt for any answer that leaves the
/// result pending.
std::optional<int> closedStatus(std::string_view body);

/// Whether a refusal says the record is no longer open ("661"), so the result can never be recorded.
bool recordGone(std::string_view body);

}  // namespace ResultAnswer
