#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

/// The game as the automation driver reports it: scene, states, clocks, field, login state, ball and
/// footballer.
nlohmann::json describeGameState(engine::Engine& engine);
/// The enumerator name of the loaded scene's game state ("PLAY", …), or "" where the scene has none.
std::string gameStateName(engine::Engine& engine);
/// Places an object ("position") and sets its body's velocity ("velocity").
void placeObject(engine::Engine& engine, const std::string& name, const nlohmann::json& command);
/// Sets whole-number fields of the login state, e.g. the boosters chosen for the next game.
void setLoginFields(const nlohmann::json& values);
/// The sounds started since the last call.
nlohmann::json takePlayedSounds(engine::Engine& engine);
