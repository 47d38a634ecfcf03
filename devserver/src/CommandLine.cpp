/*
 * Turns the program's arguments into a CommandLine and finds the default configuration file.
 * Problems in the arguments are thrown as std::invalid_argument; a failed search for the installed
 * file falls back to a built-in path.
 */
#include "CommandLine.h"

#include <stdexcept>
#include <system_error>

#include "FieldChecks.h"

namespace devserver {

// A repeated option overwrites its earlier value.
CommandLine CommandLine::parse(int argc, char** argv, const std::filesystem::path& defaultConfig) {
    CommandLine line;
    line.config = defaultConfig;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--driven-clients") {
            line.drivenClients = true;
            continue;
        }
        // Checked before the value is taken, so an unknown last option is reported as unknown, not
        // as lacking a value.
        if (option != "--port" && option != "--db" && option != "--config" && option != "--host" &&
            option != "--play" && option != "--replay-verifier") {
            throw std::invalid_argument("unknown option " + option);
        }
        if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
        std::string value = argv[++i];
        if (option == "--port") {
            auto port = FieldChecks::integer(value);
            if (!port || *port < 0 || *port > 65535) throw std::invalid_argument("--port takes 0 to 65535");
            line.port = static_cast<int>(*port);
        } else if (option == "--db") {
            line.database = value;
        } else if (option == "--host") {
            line.host = value;
        } else if (option == "--play") {
            line.play = value;
        } else if (option == "--replay-verifier") {
            line.replayVerifier = value;
        } else {
            // Just --config is left here; a new option needs a branch above as well as a place in
            // the list.
            line.config = value;
        }
    }
    // Port 0 is accepted, so the initial -1 marks a missing option.
    if (line.port < 0) throw std::invalid_argument("--port is required");
    if (line.database.empty()) throw std::invalid_argument("--db is required");
    return line;
}

std::filesystem::path CommandLine::defaultConfigFile() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // /usr/bin/keepup-devserver leads to /usr/share/keepup/devserver.toml. If the link could not
    // be read this path is relative, and the error test below skips it.
    std::filesystem::path installed = program.parent_path().parent_path() / "share/keepup/devserver.toml";
    if (!error && std::filesystem::is_regular_file(installed, error)) return installed;
    return KEEPUP_DEVSERVER_DEFAULT_CONFIG;
}

}  // namespace devserver
