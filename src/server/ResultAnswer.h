#pragma once

#include <optional>
#include <string_view>

/// What the server answers to a competitive result ("game_completed").
namespace ResultAnswer {

/// How the server closed the record: 2 recorded, 3 cancelled; nullopt for any answer that leaves the
/// result pending.
std::optional<int> closedStatus(std::string_view body);

/// Whether a refusal is final, so the result can never be recorded: the record is no longer open
/// ("661"), or the server played the game's record and it does not prove the result (`kRefusalCodes`).
bool refusedForGood(std::string_view body);

/// No record came with a result that needs one; the record disagrees with the result or cannot be read;
/// the record does not fit the time the game was open or its frames are shorter than a paced game's.
inline constexpr std::string_view kRefusalCodes[] = {"671", "672", "673"};

}  // namespace ResultAnswer
