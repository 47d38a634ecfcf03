// In the browser the page drives the frames through its animation-frame callback, so nothing here may
// block. The page reaches the game through the functions below (see web/page.js): the automation driver,
// the back gesture and the phone keyboard's text.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/DeviceInput.h"
#include "app/FrameTime.h"
#include "app/GameApp.h"
#include "driver/Driver.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/DurableFiles.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Ui.h"
#include "gameplay/SceneIndex.h"

namespace {

// What the page's callbacks reach: one game per page, alive as long as the page.
struct PageSession {
    engine::Engine* engine = nullptr;
    std::function<void()> tick;
    std::unique_ptr<DeviceInput> devices;
    std::unique_ptr<Driver> driver;
    std::string answer;  ///< the last answer handed to the page, kept until its next call
    bool driveRunning = false;
    bool drivenOnly = false;  ///< time moves only by driver commands, as in a driven desktop run
    bool awake = false;
    const engine::InputField* typingIn = nullptr;  ///< the field the page's keyboard types into
    bool shown = false;                            ///< a frame has been drawn
};

PageSession* page = nullptr;

void tick(void*) { page->tick(); }

/// The phone keyboard the page shows for a field's content.
const char* keyboardFor(engine::ContentType type) {
    switch (type) {
        case engine::ContentType::Standard:
        case engine::ContentType::Alphanumeric:
            return "text";
        case engine::ContentType::Name:
            return "name";
        case engine::ContentType::EmailAddress:
            return "email";
        case engine::ContentType::IntegerNumber:
            return "integer";
        case engine::ContentType::DecimalNumber:
            return "decimal";
        case engine::ContentType::Password:
            return "password";
        case engine::ContentType::Pin:
            return "pin";
    }
    return "text";
}

/// Keeps the page's screen lock and keyboard as the game wants them, after each frame, driven or not.
void followTheGame() {
    engine::Engine& engine = *page->engine;
    if (engine.keepScreenAwake() != page->awake) {
        page->awake = engine.keepScreenAwake();
        EM_ASM({ Module.keepAwake($0 != 0); }, page->awake);
    }
    // Each field taken anew gets the keyboard afresh, even one of the same kind: what the phone was
    // composing for the last field must not run on into this one.
    const engine::InputField* field = engine.ui().focusedField();
    if (field != page->typingIn) {
        page->typingIn = field;
        EM_ASM({ Module.showKeyboard($0 ? UTF8ToString($0) : null); },
               field ? keyboardFor(field->contentType()) : nullptr);
    }
}

const char* handOver(const std::optional<nlohmann::json>& answer) {
    page->driveRunning = !answer;
    page->answer = answer ? Driver::dumped(*answer) : std::string();
    return page->answer.c_str();
}

}  // namespace

extern "C" {

/// Starts a driver command; its answer, or "" while it runs frames (then call keepup_drive_resume).
EMSCRIPTEN_KEEPALIVE const char* keepup_drive_begin(const char* line) {
    return handOver(page->driver->beginLine(line));
}

/// One more frame of the running command; its answer once it is over, "" before.
EMSCRIPTEN_KEEPALIVE const char* keepup_drive_resume() { return handOver(page->driver->resume()); }

/// How long to wait before the next keepup_drive_resume.
EMSCRIPTEN_KEEPALIVE double keepup_drive_pause_ms() { return page->driver->pauseMs(); }

/// From now on only driver commands move time.
EMSCRIPTEN_KEEPALIVE void keepup_drive_only() { page->drivenOnly = true; }

/// The phone's back gesture or button: the game's Back.
EMSCRIPTEN_KEEPALIVE void keepup_back() { page->engine->input().pressBack(); }

/// How many frames the page has drawn and shown, for the drawn-frame measurement.
EMSCRIPTEN_KEEPALIVE double keepup_presented_frames() {
    return static_cast<double>(page->engine->renderer().presentedFrames());
}

/// The page was hidden (another app, the screen off) or shown again.
EMSCRIPTEN_KEEPALIVE void keepup_pause(int hidden) { page->engine->notifyPause(hidden != 0); }

/// Text from the phone's keyboard, which sends no key presses of its own, as if it were typed.
EMSCRIPTEN_KEEPALIVE void keepup_text(const char* text) {
    const std::string_view rest(text);
    std::size_t start = 0;
    while (start < rest.size()) {
        // One character per event, never split inside its UTF-8 bytes.
        std::size_t end = start + 1;
        while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        const std::size_t length = std::min(end - start, sizeof event.text.text - 1);
        rest.substr(start, length).copy(event.text.text, length);
        SDL_PushEvent(&event);
        start = end;
    }
}

/// What the phone's keyboard is composing, shown in the field until it is typed ("" when it ends).
EMSCRIPTEN_KEEPALIVE void keepup_compose(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    // As much as the event holds, cut at a character boundary.
    const std::string_view whole(text);
    std::size_t length = std::min(whole.size(), sizeof event.edit.text - 1);
    while (length > 0 && length < whole.size() && (static_cast<unsigned char>(whole[length]) & 0xC0) == 0x80)
        --length;
    whole.substr(0, length).copy(event.edit.text, length);
    event.edit.length = static_cast<Sint32>(length);
    SDL_PushEvent(&event);
}

}  // extern "C"

int GameApp::runWindow() {
    engine::Engine& engine = *engine_;
    page = new PageSession;  // lives with the page, which ends without unwinding the program
    page->engine = &engine;
    page->devices = std::make_unique<DeviceInput>(engine.input());
    Driver::Hooks hooks = driverHooks();
    // Touches and keys reach the game in driven frames too, as in a driven desktop window.
    hooks.beforeFrame = [this] { handleEvents(*page->devices); };
    // The page's own tick shows the frames; a driven one only keeps the page in step with the game.
    hooks.afterFrame = [] {
        followTheGame();
        return false;
    };
    page->driver = std::make_unique<Driver>(engine, *store_, std::move(hooks));

    double last = emscripten_get_now();
    page->tick = [this, &engine, last, frameTime = WholeMillisecondFrames()]() mutable {
        handleEvents(*page->devices);
        if (engine.quitRequested()) {
            // A page cannot close its tab: quitting leads back to the home menu.
            engine.withdrawQuit();
            engine.scenes().loadScene(kHomeScene);
        }
        const double now = emscripten_get_now();
        if (!page->drivenOnly && !page->driveRunning) engine.frame(frameTime.next((now - last) / 1000.0));
        last = now;
        presentFrame();
        if (!page->shown && !engine.sceneLoadedInLastFrame()) {
            page->shown = true;
            // Marks the first drawn frame for the page's start-up measurement.
            EM_ASM({ performance.mark("keepup-first-frame"); });
            engine.audio().openDevice();
        }
        followTheGame();
    };
    // The device id may have been created just now.
    engine::filesWritten();
    emscripten_set_main_loop_arg(&tick, nullptr, 0, false);
    return 0;
}
