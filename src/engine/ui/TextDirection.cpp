#include "engine/ui/TextDirection.h"

#include <algorithm>

#include "utf8/Utf8.h"

namespace engine::TextDirection {

namespace {

// The direction classes that matter for one line of plain text: strong letters of either direction,
// numbers, marks that take the class of the letter before them, and neutrals (spaces, punctuation).
enum class Kind { Left, Right, Number, Mark, Neutral };

bool within(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }

bool isHebrew(char32_t c) { return within(c, 0x0590, 0x05FF) || within(c, 0xFB1D, 0xFB4F); }

bool isMark(char32_t c) {
    return within(c, 0x0300, 0x036F) || within(c, 0x0591, 0x05BD) || c == 0x05BF ||
           within(c, 0x05C1, 0x05C2) || within(c, 0x05C4, 0x05C5) || c == 0x05C7 ||
           within(c, 0x0610, 0x061A) || within(c, 0x064B, 0x065F) || c == 0x0670 ||
           within(c, 0x06D6, 0x06DC) || within(c, 0x06DF, 0x06E4) || within(c, 0x06E7, 0x06E8) ||
           within(c, 0x06EA, 0x06ED) || within(c, 0xFE20, 0xFE2F);
}

bool isRightToLeftLetter(char32_t c) {
    return within(c, 0x0590, 0x08FF) || within(c, 0xFB1D, 0xFDFF) || within(c, 0xFE70, 0xFEFF) ||
           within(c, 0x10800, 0x10FFF) || within(c, 0x1E800, 0x1EFFF);
}

Kind kindOf(char32_t c) {
    if (within(c, '0', '9') || within(c, 0x0660, 0x0669) || within(c, 0x06F0, 0x06F9)) return Kind::Number;
    if (isMark(c)) return Kind::Mark;
    if (isRightToLeftLetter(c)) return Kind::Right;
    if (c < 0x80) {
        const bool letter = within(c, 'a', 'z') || within(c, 'A', 'Z');
        return letter ? Kind::Left : Kind::Neutral;
    }
    if (within(c, 0x00A0, 0x00BF) || c == 0x00D7 || c == 0x00F7 || within(c, 0x2000, 0x206F) ||
        within(c, 0x20A0, 0x20CF) || within(c, 0x3000, 0x3003))
        return Kind::Neutral;
    return Kind::Left;
}

struct Character {
    std::size_t begin;
    std::size_t end;
    Kind kind;
    bool hebrew;
    int level = 0;
};

}  // namespace

bool hasRightToLeft(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        // Every right-to-left letter is encoded in two bytes or more.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (isRightToLeftLetter(Utf8::next(text, pos))) return true;
    }
    return false;
}

std::vector<Run> visualRuns(std::string_view line) {
    if (!hasRightToLeft(line)) return {{0, line.size(), false, "Zzzz"}};

    std::vector<Character> chars;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t begin = pos;
        const char32_t c = Utf8::next(line, pos);
        chars.push_back({begin, pos, kindOf(c), isHebrew(c)});
    }
    // A mark belongs with the letter before it.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].kind == Kind::Mark) chars[i].kind = i > 0 ? chars[i - 1].kind : Kind::Neutral;
    }
    const auto firstStrong = std::find_if(chars.begin(), chars.end(), [](const Character& ch) {
        return ch.kind == Kind::Left || ch.kind == Kind::Right;
    });
    const bool baseRight = firstStrong != chars.end() && firstStrong->kind == Kind::Right;
    const Kind base = baseRight ? Kind::Right : Kind::Left;

    // A number after left-to-right letters (or at the start of a left-to-right line) is part of them.
    Kind lastStrong = base;
    for (Character& ch : chars) {
        if (ch.kind == Kind::Left || ch.kind == Kind::Right) lastStrong = ch.kind;
        if (ch.kind == Kind::Number && lastStrong == Kind::Left) ch.kind = Kind::Left;
    }
    // Neutrals between two stretches of one direction take it (a number counts as right-to-left here);
    // others take the line's direction.
    const auto strength = [](Kind kind) { return kind == Kind::Number ? Kind::Right : kind; };
    for (std::size_t i = 0; i < chars.size();) {
        if (chars[i].kind != Kind::Neutral) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < chars.size() && chars[end].kind == Kind::Neutral) ++end;
        const Kind before = i == 0 ? base : strength(chars[i - 1].kind);
        const Kind after = end == chars.size() ? base : strength(chars[end].kind);
        const Kind taken = before == after ? before : base;
        for (std::size_t j = i; j < end; ++j) chars[j].kind = taken;
        i = end;
    }
    for (Character& ch : chars) {
        if (!baseRight) {
            ch.level = ch.kind == Kind::Right ? 1 : ch.kind == Kind::Number ? 2 : 0;
        } else {
            ch.level = ch.kind == Kind::Right ? 1 : 2;
        }
    }

    // Stretches of one level, in reading order, then reordered as the levels say: from the highest level
    // down to the lowest odd one, every sequence at that level or above turns round.
    std::vector<Run> runs;
    std::vector<int> levels;
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t end = i;
        bool hebrew = false;
        for (; end < chars.size() && chars[end].level == chars[i].level; ++end)
            hebrew = hebrew || chars[end].hebrew;
        const bool rightToLeft = chars[i].level % 2 == 1;
        runs.push_back({chars[i].begin, chars[end - 1].end, rightToLeft,
                        rightToLeft ? (hebrew ? "Hebr" : "Arab") : "Zzzz"});
        levels.push_back(chars[i].level);
        i = end;
    }
    const int highest = *std::max_element(levels.begin(), levels.end());
    for (int level = highest; level >= 1; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && levels[end] >= level) ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(end));
            std::reverse(levels.begin() + static_cast<std::ptrdiff_t>(i),
                         levels.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return runs;
}

}  // namespace engine::TextDirection
