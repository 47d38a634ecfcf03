// The page's entry. The game lives as long as the page and is never destroyed: main returns at once
// and the browser calls each frame from then on.
#include <emscripten.h>

#include <cstdio>
#include <exception>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    // Marks for the start-up measurement: the program running, and the game set up before its first frame.
    EM_ASM({ performance.mark("keepup-main"); });
    try {
        auto* app = new GameApp(CommandLine::parse(argc, argv));
        EM_ASM({ performance.mark("keepup-set-up"); });
        return app->run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keepup: %s\n", error.what());
        return 1;
    }
}
