#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    // The threads that make sounds and pictures allocate for a while and are gone: in the one heap what
    // they free serves the pictures made next, where arenas of their own would keep it resident; and a
    // picture's pixels (megabytes) go back to the system as soon as they are freed.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Past a file size limit (ulimit -f) a write then fails with EFBIG, which the store reports as a
    // write the disk refused, instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine line;
    try {
        line = CommandLine::parse(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keepup: %s\n%s", error.what(), CommandLine::usage());
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    try {
        GameApp app(line);
        return app.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keepup: %s\n", error.what());
        return 1;
    }
}
