// Reads arbitrary bytes as each competitive answer: the level catalogue, a leaderboard and the result's
// confirmation. Every usable answer holds only what its checks let through, and reading the same bytes
// again gives the same values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "server/LeaderboardAnswers.h"
#include "server/ResultAnswer.h"

namespace {

bool decimal(const std::string& text) {
    if (text.empty()) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto catalogue = LevelCatalogueAnswer::read(body);
    require(catalogue.has_value() == LevelCatalogueAnswer::read(body).has_value());
    if (catalogue) require(catalogue->levels.size() <= size);

    const auto board = LeaderboardAnswer::read(body);
    const auto again = LeaderboardAnswer::read(body);
    require(board.has_value() == again.has_value());
    if (board && board->rows) {
        require(again->rows && again->rows->size() == board->rows->size());
        for (const leaderboardData& row : *board->rows) {
            require(decimal(row.ldPosition) && decimal(row.ldHours) && decimal(row.ldMinutes));
            require(decimal(row.ldSeconds) && decimal(row.ldMilliSeconds));
        }
    }

    const auto status = ResultAnswer::closedStatus(body);
    require(!status || *status == 2 || *status == 3);
    require(ResultAnswer::refusedForGood(body) == ResultAnswer::refusedForGood(body));
    return 0;
}
