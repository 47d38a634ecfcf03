/*
 * Turns the program's arguments into a CommandLine, or throws with a message that names the option
 * at fault. One pass from left to right fills the fields, and an option that needs a value takes
 * the argument after it. Repeating --set collects the overrides in order, while a repeated
 * --config, --data-dir, --seed or --scene replaces the earlier value. Combinations are not
 * checked, so --window is accepted without --drive.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

template <typename Number>
Number parseNumber(std::string_view option, std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "12x", and a number too large for the type sets
    // the error. With an unsigned type, as for the seed, "-1" is refused too.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string(option) + " expects a whole number, got \"" +
                                    std::string(text) + "\"");
    }
    return value;
}

}  // namespace

const char* CommandLine::usage() {
    return "usage: keepup [--drive [--window]] [--config FILE] [--set section.key=value]... [--data-dir DIR] "
           "[--seed N] "
           "[--scene N]\n"
           "  --drive      run headless and take JSON commands on standard input, one per line\n"
           "  --window     with --drive: show the game in a real window, which takes its own keyboard,\n"
           "               mouse and resizing as well as the commands (tests of the window)\n"
           "  --config     settings file (default: config/keepup.toml of the installation, then\n"
           "               $XDG_CONFIG_HOME/keepup/keepup.toml over it)\n"
           "  --set        override one setting, e.g. --set window.width=1920\n"
           "  --data-dir   folder of the preference store\n"
           "  --seed       seed of the game's random numbers (the same seed and inputs replay a game)\n"
           "  --scene      scene to open after start-up: 0 home (the default), 1 game, 2 tutorial\n";
}

CommandLine CommandLine::parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Moves i on, so the loop does not read the value as an option. The next argument is taken
        // whatever it looks like: "--config --drive" names a file "--drive".
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + " needs a value");
            return argv[++i];
        };
        if (option == "--drive")
            line.drive = true;
        else if (option == "--window")
            line.window = true;
        else if (option == "--help" || option == "-h")
            line.help = true;
        else if (option == "--config")
            line.configFile = std::string(value());
        else if (option == "--set")
            line.overrides.emplace_back(value());
        else if (option == "--data-dir")
            line.dataDir = std::string(value());
        else if (option == "--seed")
            line.seed = parseNumber<std::uint64_t>(option, value());
        else if (option == "--scene")
            line.startScene = parseNumber<int>(option, value());
        else
            throw std::invalid_argument("unknown option " + std::string(option));
    }
    return line;
}
