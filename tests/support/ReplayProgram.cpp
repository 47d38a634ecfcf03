/*
 * Feeds the record to the replay program's standard input and parses each printed line; standard
 * error is merged into that output, so a line there that is not JSON makes the parse throw.
 */
#include "support/ReplayProgram.h"

#include <sstream>

#include "support/ChildProgram.h"

std::vector<nlohmann::json> runReplayProgram(const std::string& record, bool trace) {
    std::vector<std::string> words{KEEPUP_REPLAY_BINARY};
    if (trace) words.emplace_back("--trace");
    const child_program::Finished finished = child_program::run(std::move(words), {}, record);
    std::vector<nlohmann::json> lines;
    std::istringstream output(finished.output);
    for (std::string line; std::getline(output, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}
