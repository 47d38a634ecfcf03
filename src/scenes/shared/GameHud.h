#pragma once

#include <string>

namespace engine {
class GameObject;
}
class GameRound;

/// The on-screen joystick and jump button, in `ControllerUI`.
void buildControls(engine::GameObject& canvas, GameRound& round);
/// The running clock at the top, `TimerUI` with `TimerTxt`.
void buildClock(engine::GameObject& canvas, GameRound& round);
/// The big start counter, `GameStartCounterUI` with `GameStartCounterTxt`.
void buildStartCounter(engine::GameObject& canvas, GameRound& round);

/// The dimmed cover named `coverName` holding `GameOverPopUp` with its title and `GameOverTimeTxt`; both
/// hidden. Returns the pop-up, for the scene to put its buttons in.
engine::GameObject& buildGameOverPopUp(engine::GameObject& canvas, const std::string& coverName,
                                       GameRound& round);
