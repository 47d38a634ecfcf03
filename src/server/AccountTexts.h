#pragma once

/// Texts the account requests show in the message box.
namespace AccountTexts {

inline constexpr char kRegistrationError[] = "Registration Error";
inline constexpr char kRegisteredSuccessfully[] = "Registered successfully";
inline constexpr char kCheckDetails[] = "Check details";
inline constexpr char kInvalidLogin[] = "Invalid Login";
inline constexpr char kLoginSuccessful[] = "Login Successful";

}  // namespace AccountTexts
