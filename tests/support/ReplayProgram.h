#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// Runs the real keepup-replay on `record` (with --trace when `trace`) and returns its output lines,
/// each parsed as JSON: with --trace one per frame, then the verdict last.
std::vector<nlohmann::json> runReplayProgram(const std::string& record, bool trace);
