/*
 * Compiles a pattern with PCRE2 and searches byte strings with it. The constructor builds the
 * compiled code and one match block sized for it. Both searches write their bounds into that
 * block, const or not, so findAll copies positions and group texts out before it searches again.
 */
#include "engine/Regex.h"

// Has to precede pcre2.h, which uses it to map the unsuffixed names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

struct Regex::Compiled {
    struct CodeFree {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct MatchDataFree {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    std::unique_ptr<pcre2_code, CodeFree> code;
    std::unique_ptr<pcre2_match_data, MatchDataFree> matchData;
};

Regex::Regex(std::string_view pattern) : compiled_(std::make_unique<Compiled>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                        PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
    if (!compiled_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("bad pattern at " + std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
    compiled_->matchData.reset(pcre2_match_data_create_from_pattern(compiled_->code.get(), nullptr));
    if (!compiled_->matchData) throw std::bad_alloc();
}

Regex::~Regex() = default;

bool Regex::matchesWhole(std::string_view subject) const {
    // PCRE2 refuses a null subject even when it is empty.
    const char* text = subject.empty() ? "" : subject.data();
    // The anchors take part in the matching itself, so alternatives are retried until one reaches
    // the end: `a|ab` matches "ab". No match and errors are both negative.
    const int result =
        pcre2_match(compiled_->code.get(), reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0,
                    PCRE2_ANCHORED | PCRE2_ENDANCHORED, compiled_->matchData.get(), nullptr);
    return result >= 0;
}

std::vector<Regex::Match> Regex::findAll(std::string_view subject) const {
    const char* text = subject.empty() ? "" : subject.data();
    pcre2_match_data* data = compiled_->matchData.get();
    std::uint32_t groupCount = 0;
    pcre2_pattern_info(compiled_->code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount);
    std::vector<Match> matches;
    std::uint32_t options = 0;  // the first search checks the subject's UTF-8, later ones need not
    // The end is a valid start too: `x*` on "ab" matches empty at 0, 1 and 2.
    for (std::size_t offset = 0; offset <= subject.size();) {
        const int result = pcre2_match(compiled_->code.get(), reinterpret_cast<PCRE2_SPTR>(text),
                                       subject.size(), offset, options, data, nullptr);
        if (result < 0) break;
        options = PCRE2_NO_UTF_CHECK;
        const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(data);
        Match match{bounds[0], std::vector<std::string>(groupCount)};
        // result is the highest set group plus one. For `(a)|(b)|(c)` on "b" it is 3: group 1 is
        // unset, group 3 lies beyond result, and both stay empty.
        for (std::uint32_t group = 1; group <= groupCount; ++group) {
            const PCRE2_SIZE start = bounds[2 * group];
            if (static_cast<int>(group) < result && start != PCRE2_UNSET)
                match.groups[group - 1] = subject.substr(start, bounds[2 * group + 1] - start);
        }
        matches.push_back(std::move(match));
        offset = bounds[1];
        // An empty match would be found again at the same place: the next search starts a character on.
        if (bounds[1] == bounds[0]) {
            // Skips UTF-8 continuation bytes: before "é" (C3 A9) offset goes from 0 to 2, since an
            // unchecked search must not start inside a character.
            ++offset;
            while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
                ++offset;
        }
    }
    return matches;
}

}  // namespace engine
