#pragma once

#include "engine/render/Color.h"

/// The look of the game's interface: a deep navy night-match palette with a floodlight gold accent.
namespace engine::UiTheme {

inline constexpr Color kBackdrop{6, 10, 22, 175};  ///< dims the game behind a modal panel
inline constexpr Color kPanel{22, 29, 46, 255};    ///< opaque: nothing behind shows through a text
inline constexpr Color kPanelRaised{34, 43, 66, 255};
inline constexpr Color kPanelOutline{255, 255, 255, 22};
inline constexpr Color kTextPrimary{244, 246, 251, 255};
inline constexpr Color kTextSecondary{163, 174, 196, 255};
inline constexpr Color kAccent{255, 193, 7, 255};
inline constexpr Color kAccentText{33, 26, 4, 255};
inline constexpr Color kSecondary{47, 128, 237, 255};
inline constexpr Color kNeutral{62, 74, 102, 255};
inline constexpr Color kDanger{226, 73, 80, 255};
inline constexpr Color kSuccess{46, 178, 96, 255};
inline constexpr Color kFieldFill{13, 18, 31, 255};
inline constexpr Color kFieldOutline{72, 86, 118, 255};
inline constexpr Color kShadow{0, 0, 0, 110};
inline constexpr Color kInk{27, 42, 58, 255};  ///< text on the art's light fields
inline constexpr Color kInkSecondary{110, 124, 146, 255};

inline constexpr float kPanelRadius = 34.0f;
inline constexpr float kButtonRadius = 26.0f;
inline constexpr float kFieldRadius = 16.0f;

inline constexpr float kTitleSize = 64.0f;
inline constexpr float kBodySize = 40.0f;
inline constexpr float kButtonTextSize = 44.0f;
inline constexpr float kSmallSize = 30.0f;

inline constexpr float kButtonHeight = 110.0f;
inline constexpr float kFieldHeight = 96.0f;
inline constexpr float kListRowHeight = 80.0f;

}  // namespace engine::UiTheme
