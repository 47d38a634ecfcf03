/*
 * Finds game objects by name and either reports them as JSON or passes a tap, typed text or an
 * option choice to the UI system. Queries treat a missing object as a normal answer, while actions
 * turn it into a CommandError. Actions also turn a refusal from the UI system into the same
 * exception, so a caller has one failure path to handle.
 */
#include "driver/ElementAccess.h"

#include "driver/CommandError.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"

using Json = nlohmann::json;

namespace {

// Returns null when neither scene has the name. If both have it, the active scene's object hides
// the persistent one.
engine::GameObject* findElement(engine::Engine& engine, const std::string& name) {
    if (engine::GameObject* found = engine.scenes().activeScene().find(name)) return found;
    return engine.scenes().persistentScene().find(name);
}

engine::GameObject& requireElement(engine::Engine& engine, const std::string& name) {
    engine::GameObject* found = findElement(engine, name);
    if (!found) throw CommandError("no object or element named " + name);
    return *found;
}

Json vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

// An empty optional means success. Otherwise the reason is thrown with the name in front, so
// "Play" and "hidden" become "Play: hidden".
void failIf(const std::optional<std::string>& reason, const std::string& name) {
    if (reason) throw CommandError(name + ": " + *reason);
}

}  // namespace

Json describeElement(engine::Engine& engine, const std::string& name) {
    engine::GameObject* object = findElement(engine, name);
    // A missing object gets only these three keys, so a script can poll for something that has not
    // appeared yet.
    if (!object) return {{"exists", false}, {"active", false}, {"visible", false}};
    const engine::ElementDescription d = engine.ui().describe(*object);
    Json answer{{"exists", true},        {"name", d.name},       {"kind", d.kind},
                {"active", d.active},    {"visible", d.visible}, {"scale", vec(d.scale)},
                {"rotation", d.rotation}};
    // From here on a key is added only when the description has a value, so an absent key differs
    // from false or zero.
    if (d.text) answer["text"] = *d.text;
    if (d.interactable) answer["interactable"] = *d.interactable;
    if (d.focused) answer["focused"] = *d.focused;
    if (d.position) answer["position"] = vec(*d.position);
    if (d.anchored) answer["anchored"] = vec(*d.anchored);
    if (d.size) answer["size"] = vec(*d.size);
    if (d.screenRect) answer["screen_center"] = vec(d.screenRect->center());  // pixels, y down
    if (d.color) answer["color"] = Json::array({d.color->r, d.color->g, d.color->b, d.color->a});
    // A sprite from the UI description wins; the SpriteRenderer is asked only without one.
    if (d.sprite)
        answer["sprite"] = *d.sprite;
    else if (const auto* sprite = object->getComponent<engine::SpriteRenderer>())
        answer["sprite"] = sprite->sprite();
    if (d.options) answer["options"] = *d.options;
    if (d.value) answer["value"] = *d.value;
    return answer;
}

Json describeTree(engine::Engine& engine) {
    Json entries = Json::array();
    // Both scenes go into one flat list, persistent entries first; nesting survives only in
    // "depth".
    for (const engine::Scene* scene : {&engine.scenes().persistentScene(), &engine.scenes().activeScene()}) {
        for (const engine::TreeEntry& entry : engine.ui().tree(*scene)) {
            Json line{{"name", entry.name}, {"depth", entry.depth}, {"kind", entry.kind}};
            if (entry.text) line["text"] = *entry.text;
            entries.push_back(std::move(line));
        }
    }
    return entries;
}

bool elementConditionHolds(engine::Engine& engine, const Json& condition) {
    auto nameOf = [&](const char* key) {
        const Json& name = condition[key];
        if (!name.is_string()) throw CommandError(std::string("\"") + key + "\" takes an element name");
        return name.get<std::string>();
    };
    // The keys are tried in a fixed order, so "visible" decides alone even if "hidden" is also
    // present. Without either, the caller must have supplied "text", because a const JSON lookup
    // requires the key to exist.
    if (condition.contains("visible")) {
        engine::GameObject* object = findElement(engine, nameOf("visible"));
        return object && engine.ui().isVisible(*object);
    }
    if (condition.contains("hidden")) {
        engine::GameObject* object = findElement(engine, nameOf("hidden"));
        // A missing object counts as hidden.
        return !object || !engine.ui().isVisible(*object);
    }
    engine::GameObject* object = findElement(engine, nameOf("text"));
    // A missing element, or one without text, means not yet true rather than an error.
    if (!object) return false;
    const std::optional<std::string> text = engine.ui().describe(*object).text;
    if (!text) return false;
    if (condition.contains("equals") && condition["equals"].is_string())
        return *text == condition["equals"].get<std::string>();
    if (condition.contains("contains") && condition["contains"].is_string()) {
        return text->find(condition["contains"].get<std::string>()) != std::string::npos;
    }
    throw CommandError("a text condition needs \"equals\" or \"contains\"");
}

void tapElement(engine::Engine& engine, const std::string& name) {
    // The lookup throws before the UI system is called.
    failIf(engine.ui().tap(requireElement(engine, name)), name);
}

void typeIntoElement(engine::Engine& engine, const std::string& name, const std::string& text, bool endEdit) {
    failIf(engine.ui().typeText(requireElement(engine, name), text, endEdit), name);
}

void selectOption(engine::Engine& engine, const std::string& name, int index) {
    failIf(engine.ui().select(requireElement(engine, name), index), name);
}
