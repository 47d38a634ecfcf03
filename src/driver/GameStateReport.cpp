/*
 * Turns the running game into a JSON snapshot and lets commands change parts of it. Reading draws
 * on the active scene index, static fields and singleton instances, and a missing instance becomes
 * null or an empty list instead of an error. The writing functions check their whole input first
 * and throw CommandError before anything changes. Login counters written here are the same static
 * fields that the snapshot reports, so a later snapshot reads them from the same place.
 */
#include "driver/GameStateReport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driver/CommandError.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/RigidBody.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/ObjectPlacement.h"
#include "gameplay/PlayState.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ReplayRecorder.h"
#include "gameplay/SceneIndex.h"
#include "gameplay/SkyObstacleManager.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/UIManager.h"
#include "server/APIManager.h"

using Json = nlohmann::json;

namespace {

// Unset text becomes null, which keeps it distinct from text that is set but empty.
Json optionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

// The body pointer may be null. Velocity then falls back to a default vector and gravity scale to
// 0, so these values alone do not prove that a body exists.
Json body(const engine::GameObject& object, const engine::RigidBody* rb) {
    return {{"position", vec(object.position())},
            {"velocity", vec(rb ? rb->velocity() : engine::Vec2{})},
            {"gravity_scale", rb ? rb->gravityScale() : 0.0f}};
}

/// Positions of the pool's obstacles that are out now.
Json activePositions(const std::vector<engine::GameObject*>& pool) {
    // Inactive pool members are skipped, so an index in the result does not match an index in the
    // pool. With five obstacles of which the second and fourth are active, the result has two
    // entries.
    Json positions = Json::array();
    for (const engine::GameObject* obstacle : pool) {
        if (obstacle->activeInHierarchy()) positions.push_back(vec(obstacle->position()));
    }
    return positions;
}

// Passwords are replaced by a fixed mark that shows only whether one is set, not its text or
// length. The keys equal the static field names, and setLoginFields accepts its fields under the
// same names.
Json loginState() {
    return {{"login_email", optionalText(APIManager::login_email)},
            {"login_password", APIManager::login_password ? Json("•••") : Json(nullptr)},
            {"reg_fname", optionalText(APIManager::reg_fname)},
            {"reg_lname", optionalText(APIManager::reg_lname)},
            {"reg_username", optionalText(APIManager::reg_username)},
            {"reg_phone", optionalText(APIManager::reg_phone)},
            {"reg_address", optionalText(APIManager::reg_address)},
            {"reg_email", optionalText(APIManager::reg_email)},
            {"reg_pass", APIManager::reg_pass ? Json("•••") : Json(nullptr)},
            {"reg_cpass", APIManager::reg_cpass ? Json("•••") : Json(nullptr)},
            {"reg_state", optionalText(APIManager::reg_state)},
            {"reg_date", optionalText(APIManager::reg_date)},
            {"reg_month", optionalText(APIManager::reg_month)},
            {"reg_year", optionalText(APIManager::reg_year)},
            {"clientID", optionalText(APIManager::clientID)},
            // The token is a secret: only whether there is one is reported.
            {"accessToken", APIManager::accessToken ? Json("(set)") : Json(nullptr)},
            {"user_name", optionalText(APIManager::user_name)},
            {"_level_name", optionalText(APIManager::_level_name)},
            {"_level_id", APIManager::_level_id},
            {"_rating", APIManager::_rating},
            {"currentAttempt", APIManager::currentAttempt},
            {"currentCoins", APIManager::currentCoins},
            {"localItems", APIManager::localItems},
            {"locItem1", APIManager::locItem1},
            {"locItem2", APIManager::locItem2},
            {"locScoreID", APIManager::locScoreID},
            {"locStatus", APIManager::locStatus},
            {"locHour", APIManager::locHour},
            {"locMin", APIManager::locMin},
            {"locSec", APIManager::locSec},
            {"locmiliSec", APIManager::locmiliSec},
            {"bestHour", APIManager::bestHour},
            {"bestMin", APIManager::bestMin},
            {"bestSec", APIManager::bestSec},
            {"bestmiliSec", APIManager::bestmiliSec},
            {"compBestScore", optionalText(APIManager::compBestScore)},
            {"levelButtonNo", APIManager::levelButtonNo},
            {"logOut", APIManager::logOut},
            {"isTutorial", APIManager::isTutorial}};
}

}  // namespace

// Reads the static state of whichever manager belongs to the active scene, so no manager instance
// is needed. Other scenes give an empty string, which describeGameState avoids by writing null for
// them.
std::string gameStateName(engine::Engine& engine) {
    switch (engine.scenes().activeIndex()) {
        case kGameScene:
            return GameManager::stateName(GameManager::CurrentGameState);
        case kTutorialScene:
            return TutorialManager::stateName(TutorialManager::CurrentGameState);
        default:
            return "";
    }
}

Json describeGameState(engine::Engine& engine) {
    const bool gameScene = engine.scenes().activeIndex() == kGameScene;
    const bool tutorialScene = engine.scenes().activeIndex() == kTutorialScene;
    // Both pointers stay null unless their own scene is active, so an instance is not consulted
    // outside its scene. The two scene indices differ, so at most one pointer is set.
    const TutorialManager* tutorial = tutorialScene ? TutorialManager::Instance : nullptr;
    const GameManager* game = gameScene ? GameManager::Instance : nullptr;
    Json state;
    state["game_state"] = gameScene ? Json(gameStateName(engine)) : Json(nullptr);
    state["tutorial_state"] = tutorialScene ? Json(gameStateName(engine)) : Json(nullptr);
    state["game_type"] = GameManager::typeName(GameManager::CurrentGameType);
    state["time"] = engine.time().time;
    state["time_scale"] = engine.time().timeScale;
    // The game scene takes its clock from UIManager and the tutorial from its own manager. In a
    // game scene without a UIManager the tutorial pointer is null too, so the result is null.
    if (gameScene && UIManager::Instance)
        state["GameTime"] = UIManager::Instance->GameTime;
    else if (tutorial)
        state["GameTime"] = tutorial->GameTime;
    else
        state["GameTime"] = nullptr;
    state["Width"] = game ? Json(game->Width) : tutorial ? Json(tutorial->Width) : Json(nullptr);
    state["Height"] = game ? Json(game->Height) : tutorial ? Json(tutorial->Height) : Json(nullptr);
    // Unlike the neighbouring values, this key is left out altogether when there is no tutorial,
    // so readers must test for its presence.
    if (tutorial) state["TutorialIndex"] = tutorial->TutorialIndex;
    state["ScoreMultiplier"] =
        gameScene && GameManager::Instance ? Json(GameManager::Instance->ScoreMultiplier) : Json(nullptr);
    // Ball and player depend only on their instances, not on the scene index.
    state["ball"] = Ball::Instance ? body(Ball::Instance->gameObject(), Ball::Instance->rb) : Json(nullptr);
    state["player"] = PlayerController::Instance
                          ? body(PlayerController::Instance->gameObject(), PlayerController::Instance->rb)
                          : Json(nullptr);
    state["sky_obstacles"] = SkyObstacleManager::Instance
                                 ? activePositions(SkyObstacleManager::Instance->Obstacles)
                                 : Json::array();
    // The ground obstacles are reached through an object name and then its component, not through
    // a singleton. Renaming that object in the scene would make the list come back empty without
    // an error, since a failure at either step yields an empty array.
    const engine::GameObject* groundManager =
        gameScene || tutorialScene ? engine.scenes().activeScene().find("GroundObstacleManager") : nullptr;
    const auto* ground = groundManager ? groundManager->getComponent<GroundObstacleManager>() : nullptr;
    state["ground_obstacles"] = ground ? activePositions(ground->Obstacles) : Json::array();
    state["login"] = loginState();
    state["quit_requested"] = engine.quitRequested();
    return state;
}

// Position and velocity are both optional. Everything is parsed and checked before the object is
// touched, so a valid position with a bad velocity moves nothing.
void placeObject(engine::Engine& engine, const std::string& name, const Json& command) {
    engine::GameObject* object = engine.scenes().activeScene().find(name);
    if (!object) object = engine.scenes().persistentScene().find(name);
    if (!object) throw CommandError("no object named " + name);
    // Reads one key as a vector. The key must be present, which the callers below check first,
    // since a const JSON lookup requires it.
    auto pair = [&](const char* key) {
        const Json& value = command[key];
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
            throw CommandError(std::string("\"") + key + "\" must be [x, y]");
        }
        const double x = value[0].get<double>(), y = value[1].get<double>();
        // Far beyond any field: a larger number is a mistake, and infinity would reach the physics.
        constexpr double kLimit = 1e6;
        // The test is negated so that NaN fails as well, since any comparison with NaN is false.
        // It runs on doubles, before the narrowing to float: 1000000 passes and 1000000.5 is
        // rejected.
        if (!(std::fabs(x) <= kLimit && std::fabs(y) <= kLimit)) {
            throw CommandError(std::string("\"") + key + "\" must lie within ±1000000");
        }
        return engine::Vec2{static_cast<float>(x), static_cast<float>(y)};
    };
    // An empty optional means the command did not mention the value. That differs from [0, 0],
    // which is passed on as a real position or velocity.
    std::optional<engine::Vec2> position, velocity;
    if (command.contains("position")) position = pair("position");
    if (command.contains("velocity")) velocity = pair("velocity");
    // Only a velocity needs a RigidBody; an object without one can still be given a position.
    if (velocity && !object->getComponent<engine::RigidBody>()) throw CommandError(name + " has no body");
    placeGameObject(*object, position, velocity);
    // A recorded game must replay what the driver did to it, or its replay would not match.
    if (ReplayRecorder::Instance) ReplayRecorder::Instance->notePlacement(name, position, velocity);
}

// Works in two passes, first checking every entry and then writing. For {"locItem1": 3, "other":
// 1} the unknown key throws and locItem1 keeps its old value. An empty object changes nothing.
void setLoginFields(const Json& values) {
    // Level ids are 64-bit like every id the server hands out; the counters stay 32-bit.
    struct Field {
        const char* name;
        // Exactly one of the two pointers is set per field. A non-null wide pointer selects both
        // the 64-bit range check and the 64-bit write, so a new entry must fill the one that
        // matches its variable's type.
        std::int32_t* narrow;
        std::int64_t* wide;
    };
    // This table is the full list of what may be set; any other key is refused, even one that
    // loginState reports.
    const Field fields[] = {{"locItem1", &APIManager::locItem1, nullptr},
                            {"locItem2", &APIManager::locItem2, nullptr},
                            {"currentAttempt", &APIManager::currentAttempt, nullptr},
                            {"_level_id", nullptr, &APIManager::_level_id},
                            {"_rating", &APIManager::_rating, nullptr},
                            {"levelButtonNo", nullptr, &APIManager::levelButtonNo}};
    // Needed before the loops because items() also walks arrays, where the keys would be index
    // strings such as "0".
    if (!values.is_object()) throw CommandError("\"set\" takes an object of whole numbers");
    // Returns the end of the table for an unknown key. The first pass rejects that case, which is
    // why the second pass can use the result without testing it.
    auto fieldNamed = [&](const std::string& key) {
        return std::find_if(std::begin(fields), std::end(fields),
                            [&](const Field& f) { return key == f.name; });
    };
    // Plain names rather than structured bindings: lambdas may not capture those before clang 16.
    for (const auto& item : values.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        const auto field = fieldNamed(key);
        if (field == std::end(fields)) throw CommandError("the login state has no settable field " + key);
        const std::int64_t kLow =
            field->wide ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int32_t>::min();
        const std::int64_t kHigh =
            field->wide ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int32_t>::max();
        // Unsigned values are tested first and compared as unsigned. Cast to signed,
        // 9223372036854775808 would typically turn into the lowest 64-bit value and pass the range
        // test. For a 32-bit field 2147483647 fits and 2147483648 does not. Fractions, including
        // 3.0, and booleans are neither integer kind and are refused.
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(kHigh)
                          : value.is_number_integer()
                              ? value.get<std::int64_t>() >= kLow && value.get<std::int64_t>() <= kHigh
                              : false;
        if (!fits) {
            throw CommandError(key + (field->wide ? " must be a whole number of 64 bits"
                                                  : " must be a whole number of 32 bits"));
        }
    }
    // Each value is known to fit by now, so the conversions below cannot cut off bits.
    for (const auto& item : values.items()) {
        const auto field = fieldNamed(item.key());
        if (field->wide) {
            *field->wide = item.value().get<std::int64_t>();
        } else {
            *field->narrow = item.value().get<std::int32_t>();
        }
    }
}

// Entries keep the order in which the audio system returns them. Muted ones are not filtered out
// here but carry a flag, so a reader must check "muted" as well as "volume". With nothing played
// the answer is an empty array.
Json takePlayedSounds(engine::Engine& engine) {
    Json sounds = Json::array();
    for (const auto& played : engine.audio().takePlayed()) {
        sounds.push_back({{"clip", played.clip},
                          {"source", played.source},
                          {"volume", played.volume},
                          {"muted", played.muted}});
    }
    return sounds;
}
