// The desktop window's loop: the program owns it and paces the frames itself.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "app/DeviceInput.h"
#include "app/FrameTime.h"
#include "app/GameApp.h"
#include "engine/Engine.h"

// An event that asks to quit still lets its pass finish, as the request is tested only at the top
// of the loop.
int GameApp::runWindow() {
    engine::Engine& engine = *engine_;
    DeviceInput devices(engine.input());
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    WholeMillisecondFrames frameTime;
    while (!engine.quitRequested()) {
        handleEvents(devices);
        if (engine.keepScreenAwake())
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();

        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        // Taking over the same reading, not a fresh one, counts drawing and sleeping towards the
        // next frame.
        last = now;
        engine.frame(frameTime.next(elapsed));
        presentFrame();

        // A rate of 0 or less becomes 60 (16666 microseconds a frame), which also keeps the
        // division below from dividing by zero.
        const int rate = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
        const auto frameEnd = now + std::chrono::microseconds(1000000 / rate);
        if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
    }
    return 0;
}
