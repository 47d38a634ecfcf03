#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

/// The driver's view of objects and interface elements by name (or path "A/B"), in the loaded scene
/// first, then among the objects that survive scene loads. Failures throw CommandError with the reason.
nlohmann::json describeElement(engine::Engine& engine, const std::string& name);
nlohmann::json describeTree(engine::Engine& engine);
bool elementConditionHolds(engine::Engine& engine, const nlohmann::json& condition);
void tapElement(engine::Engine& engine, const std::string& name);
void typeIntoElement(engine::Engine& engine, const std::string& name, const std::string& text, bool endEdit);
void selectOption(engine::Engine& engine, const std::string& name, int index);
