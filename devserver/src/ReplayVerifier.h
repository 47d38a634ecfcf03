#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

/// What the game's own simulation made of a game's record.
struct ReplayVerdict {
    bool readable = false;  ///< false: the record is damaged, forged in its form, or not a game record
    bool ended = false;     ///< the replay reached the game's final game over
    std::int64_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    double gameTime = 0.0;     ///< the score time the replay came to, in seconds
    double realSeconds = 0.0;  ///< the real time the record's frames claim
    std::int64_t placements = 0;
    std::int64_t item1 = 0, item2 = 0;
    std::int64_t busiestSecondFrames = 0;
};

/// Plays records with the keepup-replay program, started without a shell, one process per record.
class ReplayVerifier {
  public:
    /// keepup-replay in the folder of the running server.
    static std::filesystem::path besideServer();

    explicit ReplayVerifier(std::filesystem::path program) : program_(std::move(program)) {}

    /// The verdict, or nothing (with the reason in `problem`) when the program could not be run or did
    /// not answer within its time.
    std::optional<ReplayVerdict> play(const std::string& record, std::string& problem) const;

  private:
    std::filesystem::path program_;
};

}  // namespace devserver
