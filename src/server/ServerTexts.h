/*
 * Holds message box wording in one place, so that requests reporting the same condition show the
 * same text.
 */
#pragma once

/// Texts the server client shows in the message box, shared by several requests.
namespace ServerTexts {

inline constexpr char kNoWorkingInternet[] = "No Working Internet Connection";
// Also shown when a sign-up refusal lacks "message" or "errors", not just when the network is
// down.
inline constexpr char kNoActiveInternet[] = "No Active Internet Connection";
inline constexpr char kNoInternet[] = "No Internet Connection.";
inline constexpr char kSomethingWentWrong[] = "Something went wrong";
inline constexpr char kLoggedInElsewhere[] =
    "You have logged in on another device so you will be logged out of this device and all data in this "
    "device will be lost.";
inline constexpr char kNoData[] = "Not data available";
inline constexpr char kScoreRecorded[] = "Game score is recorded successfully";
// Chosen for a record closed with status 3.
inline constexpr char kGameCancelled[] =
    "The game was not recorded successfully because the game was cancelled.";

}  // namespace ServerTexts
