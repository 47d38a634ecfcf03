#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A regular expression compiled once, in UTF-8 and Unicode-property mode (so `\d`, `\s` and the POSIX
/// classes go by Unicode properties). Main thread only: matching reuses one match buffer.
class Regex {
  public:
    /// Throws std::invalid_argument naming PCRE2's complaint and its offset.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    /// Whether the pattern matches the whole of `subject` (a final newline is not skipped); false for a
    /// subject that is not valid UTF-8.
    bool matchesWhole(std::string_view subject) const;

    /// One match: the byte offset where it starts and each capture group's text (empty when unset).
    struct Match {
        std::size_t position;
        std::vector<std::string> groups;
    };
    /// Every match in `subject`, left to right, none overlapping; none for a subject that is not valid
    /// UTF-8.
    std::vector<Match> findAll(std::string_view subject) const;

  private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace engine
