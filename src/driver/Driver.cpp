/*
 * Carries out JSON commands, one to a line, against the engine and gives one JSON object for each.
 * There are two ways in: run blocks on a stream, while beginLine, resume and pauseMs let a caller
 * that must not block spread the frames of a "step" or "until" over its own callbacks. Both ways
 * share startFrames, advanceFrames and framesAnswer, with the progress kept in running_. Once
 * beginLine has returned no answer, resume is to be called until it gives one. Exceptions thrown
 * by a command become its answer in answering, so a failed command does not end the session.
 */
#include "driver/Driver.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "driver/CommandError.h"
#include "driver/ElementAccess.h"
#include "driver/GameStateReport.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Ui.h"
#include "state/SuperSecured.h"

namespace {

// Each driven frame is given this much time however long it really takes, so 60 frames hand the
// engine one second on a fast or a slow machine.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The result refers into the command, which therefore has to outlive it.
const nlohmann::json& field(const nlohmann::json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end()) throw CommandError(std::string("missing \"") + name + "\"");
    return *it;
}

std::string textField(const nlohmann::json& command, const char* name) {
    const auto& value = field(command, name);
    if (!value.is_string()) throw CommandError(std::string("\"") + name + "\" must be a string");
    return value.get<std::string>();
}

double numberField(const nlohmann::json& command, const char* name) {
    const auto& value = field(command, name);
    if (!value.is_number()) throw CommandError(std::string("\"") + name + "\" must be a number");
    return value.get<double>();
}

/// A number within [low, high], checked before anything converts it.
double boundedField(const nlohmann::json& command, const char* name, double low, double high) {
    const double value = numberField(command, name);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(value >= low && value <= high)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g and %g", low, high);
        throw CommandError(std::string("\"") + name + "\" must be between " + range);
    }
    return value;
}

// This makes 216000 frames; where a command counts in seconds, the limit is divided by 60 to give
// 3600.
constexpr double kMaxFrames = 60.0 * 60 * 60;  // one hour of game time per command
// Bounds the recursion of conditionHolds, since the nesting comes from the command's text: depth
// 16 is still read, 17 throws.
constexpr int kMaxConditionDepth = 16;

bool boolField(const nlohmann::json& command, const char* name) {
    const auto& value = field(command, name);
    if (!value.is_boolean()) throw CommandError(std::string("\"") + name + "\" must be true or false");
    return value.get<bool>();
}

/// The processor time this process has used, user and system, over all its threads.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// Each hook is tested before it is called, so any of them may be left empty.
Driver::Driver(engine::Engine& engine, engine::PreferenceStore& store, Hooks hooks)
    : engine_(engine), store_(store), hooks_(std::move(hooks)) {}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    // "quit" sets finished_, and its own answer is still written before the loop ends. A quit
    // requested in the game does not end the loop: commands go on being answered, but frames no
    // longer run.
    while (!finished_ && std::getline(in, line)) {
        // Blank lines get no answer; the \r makes an empty line with a Windows ending count as
        // blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json answer;
        try {
            answer = handle(Json::parse(line));
        } catch (const Json::exception& error) {
            // Only the parse can bring us here, because answering already catches what a command
            // throws while it runs.
            answer = unreadable(error);
        }
        // The flush in std::endl matters: a peer on a pipe waits for this answer before it sends
        // the next command.
        out << dumped(answer) << std::endl;
    }
}

std::optional<Driver::Json> Driver::beginLine(const std::string& line) {
    try {
        return begin(Json::parse(line));
    } catch (const Json::exception& error) {
        return unreadable(error);
    }
}

std::string Driver::dumped(const Json& answer) {
    // The -1 keeps the answer on one line, as the line protocol needs. Invalid UTF-8 is replaced,
    // because the default handler would throw, and run calls this outside its try block.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Driver::Json Driver::unreadable(const Json::exception& error) const {
    Json answer = {{"ok", false}, {"error", std::string("not a JSON command: ") + error.what()}};
    // Added by hand, since a line that cannot be parsed never passes through answering.
    answer["frame"] = engine_.time().frameCount;
    answer["scene"] = engine_.scenes().activeIndex();
    return answer;
}

Driver::Json Driver::handle(const Json& command) {
    return answering([&] { return perform(command); });
}

std::optional<Driver::Json> Driver::begin(const Json& command) {
    // The test for "cmd" has to come before the lookup: on a const object, operator[] with a
    // missing key is undefined.
    if (command.is_object() && command.contains("cmd") &&
        (command["cmd"] == "step" || command["cmd"] == "until")) {
        Json failure;
        // Tells success from failure, as answering returns an object in both cases. A command that
        // fails to start is answered at once and leaves nothing to resume.
        bool started = false;
        failure = answering([&] {
            startFrames(command);
            started = true;
            return Json::object();
        });
        if (started) return std::nullopt;
        return failure;
    }
    return handle(command);
}

// Runs at most one frame, and needs a run that has been started and not yet answered. The end is
// noticed one call after the last frame: a step of 2 frames takes three calls, two that advance
// and a third that finds framesLeft at 0 and answers.
std::optional<Driver::Json> Driver::resume() {
    bool over = false;
    Json answer = answering([&] {
        over = advanceFrames();
        return over ? framesAnswer() : Json::object();
    });
    if (!over && answer["ok"] == false) running_.reset();  // a condition that cannot be read ends the wait
    // running_ is empty here either because framesAnswer took it or because an error ended the
    // run, in which case the answer holds that error.
    if (over || !running_) return answer;
    return std::nullopt;
}

double Driver::pauseMs() const {
    if (!running_) return 0.0;
    // A paced run waits out the rest of its frame, and at least the pause asked for.
    const double toNextFrame =
        running_->paced
            ? std::chrono::duration<double, std::milli>(running_->nextFrameAt - FrameRun::Clock::now())
                  .count()
            : 0.0;
    // toNextFrame is negative when the run is late, and running_->pauseMs is at least 0, so the
    // result is never negative: with no pause asked for, a frame due in 10 ms gives 10 and one 5
    // ms late gives 0.
    return std::max(running_->pauseMs, toNextFrame);
}

// The body returns an object, or null when it has nothing to report; setting "ok" turns null into
// an object. CommandError is caught first because it is a std::exception too, and its message goes
// out without the "command failed" prefix.
template <typename Body>
Driver::Json Driver::answering(Body&& body) {
    Json answer;
    try {
        answer = body();
        answer["ok"] = true;
    } catch (const CommandError& error) {
        answer = {{"ok", false}, {"error", error.what()}};
    } catch (const std::exception& error) {
        answer = {{"ok", false}, {"error", std::string("command failed: ") + error.what()}};
    }
    // Read after the body, so they describe the game as the command left it, also when it failed.
    answer["frame"] = engine_.time().frameCount;
    answer["scene"] = engine_.scenes().activeIndex();
    return answer;
}

Driver::Json Driver::perform(const Json& command) {
    Json answer;
    if (!command.is_object()) throw CommandError("a command is a JSON object");
    const std::string name = textField(command, "cmd");
    if (name == "step" || name == "until") {
        startFrames(command);
        // The wait follows every frame, the last one too, so a paced run of 60 frames measures
        // about a whole second.
        while (!advanceFrames()) {
            if (const double pause = pauseMs(); pause > 0)
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pause));
        }
        answer = framesAnswer();
    } else if (name == "tap")
        answer = tap(command);
    else if (name == "type")
        answer = type(command);
    else if (name == "select")
        answer = select(command);
    else if (name == "axis") {
        const auto axis = engine::Input::axisNamed(textField(command, "name"));
        if (!axis) throw CommandError("no axis named " + textField(command, "name"));
        engine_.input().setAxis(engine::Input::Source::Driver, *axis,
                                static_cast<float>(numberField(command, "value")));
    } else if (name == "button") {
        const auto button = engine::Input::buttonNamed(textField(command, "name"));
        if (!button) throw CommandError("no button named " + textField(command, "name"));
        engine_.input().setButton(engine::Input::Source::Driver, *button, boolField(command, "down"));
    } else if (name == "key") {
        pressKey(command);
    } else if (name == "get")
        answer = get(command);
    else if (name == "tree")
        answer = tree();
    else if (name == "state")
        answer = state();
    else if (name == "prefs")
        answer = prefs(command);
    else if (name == "load") {
        // The bounds make the conversion to int well defined; a fraction is cut off, so 2.7 means
        // scene 2.
        const double index = boundedField(command, "scene", 0, 1000);
        if (!engine_.scenes().hasScene(static_cast<int>(index))) throw CommandError("no such scene");
        engine_.scenes().loadScene(static_cast<int>(index));
        // The answer's "scene" is read after this frame.
        advanceFrame();
    } else if (name == "set")
        answer = place(command);
    else if (name == "login")
        setLoginFields(field(command, "set"));
    else if (name == "network")
        engine_.reachability().setOverride(boolField(command, "reachable"));
    else if (name == "focus")
        engine_.notifyFocus(boolField(command, "value"));
    else if (name == "pause")
        engine_.notifyPause(boolField(command, "value"));
    else if (name == "sounds")
        answer = sounds();
    else if (name == "opened")
        answer["opened"] = engine_.links().opened();
    else if (name == "log")
        answer = log();
    else if (name == "screenshot")
        answer = screenshot(command);
    else if (name == "resize")
        resize(command);
    else if (name == "quit")
        finished_ = true;
    else
        throw CommandError("unknown command \"" + name + "\"");
    return answer;
}

void Driver::advanceFrame() {
    // Once a quit is requested frames stand still, yet commands such as "tap" that end in a frame
    // still answer.
    if (engine_.quitRequested()) return;
    if (hooks_.beforeFrame) hooks_.beforeFrame();
    engine_.frame(kFrameSeconds);
    // running_ is tested last so that the hook is called outside a step or wait as well, as after
    // a tap.
    if (hooks_.afterFrame && hooks_.afterFrame() && running_) ++running_->framesShown;
}

// Reads the whole command into a local run first. Each check that can throw comes before the
// assignment at the end, so a bad command leaves running_ as it was.
void Driver::startFrames(const Json& command) {
    FrameRun run;
    if (textField(command, "cmd") == "step") {
        // "frames" wins when both are given. It is cut to a whole number (2.9 runs 2 frames),
        // while "seconds" is rounded to the nearest frame: 0.01 makes 0.6 and runs 1.
        if (command.contains("frames"))
            run.framesLeft = static_cast<long>(boundedField(command, "frames", 0, kMaxFrames));
        else if (command.contains("seconds"))
            run.framesLeft = std::lround(boundedField(command, "seconds", 0, kMaxFrames / 60.0) * 60.0);
        else
            throw CommandError("step needs \"frames\" or \"seconds\"");
        // Without "wall_ms" a step runs its frames back to back, while a wait pauses 1 ms after
        // each.
        run.pauseMs = command.contains("wall_ms") ? boundedField(command, "wall_ms", 0, 1000) : 0.0;
        run.paced = command.contains("paced") && boolField(command, "paced");
    } else {
        // The run keeps its own copy, since beginLine's parsed command is gone by the time resume
        // tests the condition.
        run.condition = field(command, "cond");
        const double maxSeconds = boundedField(command, "max_seconds", 0, kMaxFrames / 60.0);
        // Counted in frames, so that a frozen time scale cannot make the wait endless.
        run.framesLeft = std::lround(maxSeconds * 60.0);
        // A wait may go at about real time ("wall_ms": 16), so that time-outs counted in game time last as
        // long as a peer on a busy machine may take to answer.
        run.pauseMs = command.contains("wall_ms") ? boundedField(command, "wall_ms", 0, 1000) : 1.0;
        // Tested before any frame: a condition that holds already ends the wait without running
        // one, and an unreadable one fails the command here. With "max_seconds" at 0 the command
        // is a plain check.
        run.met = conditionHolds(*run.condition);
    }
    run.started = FrameRun::Clock::now();
    run.nextFrameAt = run.started;
    run.cpuAtStart = processCpuSeconds();
    running_ = std::move(run);
}

// Returns true when the run is over, without running a frame; otherwise runs one and returns
// false. A quit request ends the run early, so fewer frames than asked for may have run.
bool Driver::advanceFrames() {
    FrameRun& run = *running_;
    if (run.met || run.framesLeft <= 0 || engine_.quitRequested()) return true;
    advanceFrame();
    --run.framesLeft;
    ++run.framesRun;
    // Due times add up from the start of the run, not from now, so a slow frame is made up for by
    // shorter waits. They fall at 16.7 and 33.3 ms; if the first frame takes 20 ms, the second
    // still has 13.3 ms.
    if (run.paced) run.nextFrameAt += std::chrono::microseconds(1000000 / 60);
    // Tested after the frame, so a condition that comes true in the last allowed frame still
    // counts as met.
    if (run.condition) run.met = conditionHolds(*run.condition);
    return false;
}

Driver::Json Driver::framesAnswer() {
    // Taking the run out of running_ marks it as answered: pauseMs then gives 0.
    const FrameRun run = std::move(*running_);
    running_.reset();
    // False means that the time ran out or a quit was requested; neither is an error, so "ok"
    // stays true.
    if (run.condition) return {{"met", run.met}};
    if (!run.paced) return Json::object();
    return {{"frames", run.framesRun},
            {"presented", run.framesShown},
            {"wall_seconds", std::chrono::duration<double>(FrameRun::Clock::now() - run.started).count()},
            {"cpu_seconds", processCpuSeconds() - run.cpuAtStart}};
}

// The first key recognised, in the order below, decides which test is made: {"scene": 2,
// "net_idle": true} looks at the scene alone. Tests are combined with "all".
bool Driver::conditionHolds(const Json& condition, int depth) const {
    if (depth > kMaxConditionDepth) throw CommandError("conditions are nested too deeply");
    if (!condition.is_object()) throw CommandError("a condition is a JSON object");
    if (condition.contains("all")) {
        const Json& all = condition["all"];
        if (!all.is_array()) throw CommandError("\"all\" takes a list of conditions");
        // An empty list holds. The first part that fails ends the check, so a mistake in a later
        // part shows only once the parts before it hold.
        for (const Json& part : all) {
            if (!conditionHolds(part, depth + 1)) return false;
        }
        return true;
    }
    if (condition.contains("scene"))
        return engine_.scenes().activeIndex() == static_cast<int>(boundedField(condition, "scene", -1, 1000));
    if (condition.contains("game_state")) return gameStateName(engine_) == textField(condition, "game_state");
    // Compared with the wanted value, so false waits for a request to be under way.
    if (condition.contains("net_idle"))
        return (engine_.http().inFlight() == 0) == boolField(condition, "net_idle");
    if (condition.contains("visible") || condition.contains("hidden") || condition.contains("text")) {
        return elementConditionHolds(engine_, condition);
    }
    throw CommandError("unknown condition " + condition.dump());
}

Driver::Json Driver::prefs(const Json& command) {
    Json answer;
    const bool raw = command.contains("raw") && boolField(command, "raw");
    if (command.contains("set")) {
        const Json& values = command["set"];
        if (!values.is_object()) throw CommandError("\"set\" takes an object of text values");
        // All values are checked before the first is stored, so a wrong type anywhere in the
        // object changes nothing.
        for (const auto& [key, value] : values.items()) {
            if (!value.is_string()) throw CommandError("value of \"" + key + "\" must be a string");
        }
        for (const auto& [key, value] : values.items()) {
            if (!SuperSecured::Set(key, value.get<std::string>()))
                throw CommandError("\"" + key + "\" not stored: " + store_.lastError());
        }
    }
    // Listed after the writes, so the answer already includes them.
    Json entries = Json::object();
    int undecodable = 0;
    for (const auto& [name, value] : store_.entries()) {
        if (raw) {
            entries[name] = value;
            continue;
        }
        const auto plainName = SuperSecured::Decrypt(name);
        const auto plainValue = SuperSecured::Decrypt(value);
        // An entry is listed only if both its name and its value decrypt; one that fails in either
        // is merely counted.
        if (plainName && plainValue)
            entries[*plainName] = *plainValue;
        else
            ++undecodable;
    }
    answer["prefs"] = entries;
    if (!raw) answer["undecodable"] = undecodable;
    return answer;
}

Driver::Json Driver::state() const { return describeGameState(engine_); }

Driver::Json Driver::get(const Json& command) const {
    return describeElement(engine_, textField(command, "name"));
}

Driver::Json Driver::tree() const { return {{"elements", describeTree(engine_)}}; }

// Like type and select, this runs one frame after acting; "axis", "button" and "key" run none and
// leave that to a later command.
Driver::Json Driver::tap(const Json& command) {
    tapElement(engine_, textField(command, "name"));
    advanceFrame();
    return Json::object();
}

Driver::Json Driver::type(const Json& command) {
    // The edit is ended unless the command says "end": false.
    const bool endEdit = !command.contains("end") || boolField(command, "end");
    typeIntoElement(engine_, textField(command, "name"), textField(command, "text"), endEdit);
    advanceFrame();
    return Json::object();
}

Driver::Json Driver::select(const Json& command) {
    selectOption(engine_, textField(command, "name"),
                 static_cast<int>(boundedField(command, "index", -1, 1e6)));
    advanceFrame();
    return Json::object();
}

void Driver::pressKey(const Json& command) {
    // The focused control or a page on show takes the key first; a key that nothing took is the
    // system's back action or one the game acts on (pause, the tutorial's pages).
    const std::string key = textField(command, "name");
    const bool shift = command.contains("shift") && boolField(command, "shift");
    // Three outcomes: no value for an unknown name, true when the interface used the key, false
    // when it is left for the game.
    const std::optional<bool> used = engine_.ui().pressNamedKey(key, shift);
    if (!used) throw CommandError("no key named " + key);
    if (*used) return;
    // A known key with no meaning in the game falls through both branches, and the command still
    // succeeds.
    if (key == "Escape" || key == "AC Back")
        engine_.input().pressBack();
    else if (const auto meaning = engine::Input::keyNamed(key))
        engine_.input().pressKey(*meaning);
}

Driver::Json Driver::place(const Json& command) {
    placeObject(engine_, textField(command, "name"), command);
    return Json::object();
}

Driver::Json Driver::sounds() { return {{"sounds", takePlayedSounds(engine_)}}; }

Driver::Json Driver::log() { return {{"lines", engine_.log().takeLines()}}; }

void Driver::resize(const Json& command) {
    // Beyond any real screen; a window that large would cost gigabytes of pixels.
    constexpr double kMaxSide = 8192.0;
    const int width = static_cast<int>(boundedField(command, "width", 1, kMaxSide));
    const int height = static_cast<int>(boundedField(command, "height", 1, kMaxSide));
    if (!hooks_.resize || !hooks_.resize(width, height)) throw CommandError("the window cannot be resized");
}

Driver::Json Driver::screenshot(const Json& command) {
    const std::string path = textField(command, "path");
    if (!hooks_.renderFrame || !hooks_.screenshot) throw CommandError("no renderer");
    // Draws the game as it stands without running a frame, so the picture belongs to the frame
    // number in the answer.
    hooks_.renderFrame();
    if (!hooks_.screenshot(path)) throw CommandError("could not write " + path);
    return {{"path", path}};
}
