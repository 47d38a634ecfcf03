/*
 * Parses JSON text into a flat tree of nodes and answers lookups on it. The text passes through
 * three stages: a check of nesting and colons, jsmn's tokenizer, and a builder that compares the
 * tokens with the text byte by byte. The first fault ends the parse and leaves the document with a
 * message and an offset instead of a tree. A value is only a pointer to the document's tree and a
 * node index, so it must not be used after that tree is gone. Strings and numbers stay as source
 * text until they are asked for.
 */
#include "engine/Json.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <system_error>

#define JSMN_STATIC
#define JSMN_STRICT
#define JSMN_PARENT_LINKS
#include <jsmn.h>

#include "utf8/Utf8.h"

namespace engine {

// Nodes lie in source order, node 0 being the outermost value. Children are kept apart as runs of
// node indexes, because a nested container's nodes sit between its siblings. For [1,[2,3],4] the
// nodes are 0 outer, 1 "1", 2 inner, 3 "2", 4 "3", 5 "4". The inner array closes first, so
// children becomes 3,4,1,2,5: the inner run starts at 0 with 2 entries, the outer at 2 with 3.
struct JsonTree {
    struct Node {
        JsonKind kind = JsonKind::Null;
        /// A string holding at least one escape.
        bool escaped = false;
        /// Source extent; a string's includes its quotes.
        std::uint32_t begin = 0;
        // One past the last byte. 32 bits are enough because parse() refuses texts of INT_MAX
        // bytes or more.
        std::uint32_t end = 0;
        /// A container's run in children; an object's run is key, value, key, value, ...
        std::uint32_t firstChild = 0;
        std::uint32_t childCount = 0;
    };

    /// The parsed text followed by one newline, which lets jsmn end a number that closes the text.
    std::string text;
    std::vector<Node> nodes;
    std::vector<std::uint32_t> children;

    std::string_view source(const Node& node) const {
        return std::string_view(text).substr(node.begin, node.end - node.begin);
    }
    // For string nodes only, since it drops one byte at each end: a node from 4 to 8 holding "ab"
    // gives the 2 bytes at 5.
    std::string_view stringContent(const Node& node) const {
        return std::string_view(text).substr(node.begin + 1, node.end - node.begin - 2);
    }
};

namespace {

// Why the text was refused and the byte where it shows; parse() adds the offset to the message.
struct Fault {
    std::string message;
    std::size_t offset;
};

// JSON allows just these four; std::isspace would also take vertical tabs and form feeds.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Looks at the first byte only, so "nope" passes here and is refused by classifyPrimitive().
bool startsPrimitive(char c) { return c == '-' || isDigit(c) || c == 't' || c == 'f' || c == 'n'; }
bool endsPrimitive(char c) { return isSpace(c) || c == ',' || c == ']' || c == '}'; }

// Names the byte at an offset for a message. Bytes outside printable ASCII are spelled in hex, a
// tab as "byte 0x09", so the message stays readable whatever the input holds.
std::string describe(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return "end of text";
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte >= 0x20 && byte < 0x7f) return std::string("'") + static_cast<char>(byte) + "'";
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

// Follows the JSON grammar from left to right and accepts only if nothing is left over. "-0.5e+3"
// passes; "1." fails for want of a digit after the point.
bool isJsonNumber(std::string_view s) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A leading zero stands alone: in "01" the scan stops after the 0, and the final length test
    // refuses the rest.
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

enum class StringFault { None, ControlCharacter, BadEscape, BadUtf8, LoneSurrogate };

// The offset counts from the start of the scanned text, not of the document; stringFault()
// converts it.
struct StringScan {
    StringFault fault = StringFault::None;
    std::size_t offset = 0;
};

std::optional<std::uint32_t> hexUnit(std::string_view s, std::size_t pos) {
    if (pos > s.size() || s.size() - pos < 4) return std::nullopt;
    std::uint32_t unit = 0;
    for (std::size_t k = pos; k < pos + 4; ++k) {
        const char c = s[k];
        std::uint32_t digit;
        if (isDigit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

char unescaped(char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return '\0';
    }
}

bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

/// Checks the text between a string's quotes and, given out, appends it decoded. Without out only the
/// grammar is checked, and a lone surrogate escape is grammatical; decoding one is a fault.
StringScan scanString(std::string_view raw, std::string* out) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        // Line breaks and tabs inside a string must be written as escapes.
        if (byte < 0x20) return {StringFault::ControlCharacter, i};
        if (byte >= 0x80) {
            const std::size_t length = Utf8::sequenceLength(raw, i);
            if (length == 0) return {StringFault::BadUtf8, i};
            if (out) out->append(raw.substr(i, length));
            i += length;
            continue;
        }
        if (byte != '\\') {
            if (out) out->push_back(raw[i]);
            ++i;
            continue;
        }
        // A backslash as the last byte has nothing to escape, and raw[i + 1] would be out of
        // range.
        if (raw.size() - i < 2) return {StringFault::BadEscape, i};
        if (raw[i + 1] != 'u') {
            const char plain = unescaped(raw[i + 1]);
            if (plain == '\0') return {StringFault::BadEscape, i};
            if (out) out->push_back(plain);
            i += 2;
            continue;
        }
        const auto unit = hexUnit(raw, i + 2);
        if (!unit) return {StringFault::BadEscape, i};
        std::uint32_t codePoint = *unit;
        // Backslash, 'u' and four digits; a surrogate pair takes two such escapes, 12 bytes.
        std::size_t consumed = 6;
        if (isHighSurrogate(codePoint)) {
            // Eight bytes are needed to look at the next backslash and 'u'; hexUnit() checks that
            // the digits after them exist.
            const bool escapeFollows = raw.size() - i >= 8 && raw[i + 6] == '\\' && raw[i + 7] == 'u';
            const auto low = escapeFollows ? hexUnit(raw, i + 8) : std::nullopt;
            if (low && isLowSurrogate(*low)) {
                codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (*low - 0xdc00);
                consumed = 12;
            } else if (out) {
                return {StringFault::LoneSurrogate, i};
            }
        } else if (isLowSurrogate(codePoint) && out) {
            return {StringFault::LoneSurrogate, i};
        }
        // With out given, lone surrogates have returned above, so this is a code point UTF-8 can
        // encode.
        if (out) Utf8::append(*out, codePoint);
        i += consumed;
    }
    return {};
}

/// The first grammar fault of a string's raw text that starts at offset in the document, if any.
std::optional<Fault> stringFault(std::string_view raw, std::size_t offset) {
    const StringScan scan = scanString(raw, nullptr);
    const std::size_t at = offset + scan.offset;
    switch (scan.fault) {
        case StringFault::None:
        // The document still parses with such a string in it; only decoding that string fails.
        case StringFault::LoneSurrogate:
            return std::nullopt;
        case StringFault::ControlCharacter:
            return Fault{"unescaped control character in a string", at};
        case StringFault::BadEscape:
            return Fault{"invalid escape in a string", at};
        case StringFault::BadUtf8:
            return Fault{"invalid UTF-8 in a string", at};
    }
    return std::nullopt;
}

/// jsmn finds the end of a container by walking up parent links, and a stray ':' makes it hang later
/// values under earlier ones, so on hostile text its work grows with nesting depth times such chains.
/// This pass refuses both before jsmn runs. It lexes as jsmn does (a primitive runs to the next
/// delimiter, quotes and brackets included) so that every bracket jsmn will see is counted. Valid JSON
/// never nests deeper than the limit nor has a ':' anywhere but after a key.
std::optional<Fault> checkShape(std::string_view text) {
    // jsmn takes a NUL for the end of the text, and build() uses '\0' for "no byte left", so a
    // real one must not get that far.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        return Fault{"NUL byte", static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())};
    }
    // What came before, to tell where a ':' may stand. A string counts as a key after '{' or any
    // ',', even in an array, so ["a","b":1] passes here and is left for build() to refuse.
    enum class Last { Other, ObjectOpen, Comma, Key };
    Last last = Last::Other;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSpace(c)) continue;
        if (c == '"') {
            const Last before = last;
            // Skips the byte after a backslash so that \" does not end the string. An unterminated
            // string runs off the end without a fault here; tokenize() reports it.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            last = before == Last::ObjectOpen || before == Last::Comma ? Last::Key : Last::Other;
        } else if (c == '{' || c == '[') {
            if (++depth > JsonDocument::kMaxDepth) {
                return Fault{"nesting deeper than " + std::to_string(JsonDocument::kMaxDepth), i};
            }
            last = c == '{' ? Last::ObjectOpen : Last::Other;
        } else if (c == '}' || c == ']') {
            // Held at zero so that surplus closing brackets cannot buy extra depth for later ones.
            // Whether brackets match is not checked here.
            depth = std::max(depth - 1, 0);
            last = Last::Other;
        } else if (c == ':') {
            if (last != Last::Key) return Fault{"unexpected ':'", i};
            last = Last::Other;
        } else if (c == ',') {
            last = Last::Comma;
        } else if (startsPrimitive(c)) {
            while (i + 1 < text.size() && !endsPrimitive(text[i + 1])) ++i;
            last = Last::Other;
        } else {
            return Fault{"unexpected " + describe(text, i), i};
        }
    }
    return std::nullopt;
}

/// Runs jsmn over text (the sentinel included) with a token array grown by doubling: jsmn resumes
/// where it ran out.
std::optional<Fault> tokenize(std::string_view text, std::size_t length, std::vector<jsmntok_t>& tokens) {
    jsmn_parser parser;
    jsmn_init(&parser);
    // A first guess of one token per 8 bytes: 800 bytes start with 116 tokens.
    tokens.resize(text.size() / 8 + 16);
    for (;;) {
        const int result = jsmn_parse(&parser, text.data(), text.size(), tokens.data(),
                                      static_cast<unsigned int>(tokens.size()));
        if (result >= 0) {
            // Drops the unused tail, so from here on the vector's size is the number of values and
            // keys found.
            tokens.resize(parser.toknext);
            return std::nullopt;
        }
        if (result == JSMN_ERROR_NOMEM) {
            // Every token starts at its own byte, so the text's length is always enough.
            if (tokens.size() >= text.size()) return Fault{"too many values", length};
            // The size is below text.size() here, so either bound is larger than it and every
            // retry gets more room.
            tokens.resize(std::min(tokens.size() * 2, text.size()));
        } else if (result == JSMN_ERROR_PART) {
            return Fault{"unexpected end of text", length};
        } else {
            // Held to the caller's length, so a stop at the sentinel is reported as the end of the
            // text and not as a newline the caller never wrote.
            const std::size_t at = std::min<std::size_t>(parser.pos, length);
            // jsmn refuses a string at its opening quote; the string's own check says where and why.
            if (at < length && text[at] == '"') {
                // Where the string closes is not known yet, so the scan gets all the remaining
                // text and stops at its first fault.
                if (auto fault = stringFault(text.substr(at + 1, length - at - 1), at + 1)) return fault;
            }
            return Fault{"unexpected " + describe(text.substr(0, length), at), at};
        }
    }
}

/// Walks jsmn's tokens in source order and checks everything jsmn lets through: separators, keys,
/// literals, numbers, string contents and trailing text. Every byte of the text is accounted for, so a
/// tree that comes out is exactly the grammar's reading of the text.
class TreeBuilder {
  public:
    // Length leaves out the sentinel, so that newline is never read as part of the text. The
    // builder keeps a view of tree.text and a reference to the tokens; neither may change or go
    // away while it runs.
    TreeBuilder(JsonTree& tree, std::size_t length, const std::vector<jsmntok_t>& tokens)
        : tree_(tree), text_(std::string_view(tree.text).substr(0, length)), tokens_(tokens) {
        // One node per token under the same index, sized once so that references to nodes stay
        // valid during the build.
        tree_.nodes.resize(tokens.size());
    }

    // Uses its own stack of open containers instead of recursion; each turn of the loop handles
    // one closing bracket, comma or item of the innermost one. In [1,2] the first startValue()
    // opens the array, then the turns take 1, the comma, 2 and the bracket, which empties the
    // stack and ends the loop.
    std::optional<Fault> build() {
        skipSpace();
        if (auto fault = startValue()) return fault;
        while (!open_.empty()) {
            skipSpace();
            Open& top = open_.back();
            const char close = top.object ? '}' : ']';
            // NUL equals no bracket or comma, so a text that ends early falls into the error
            // branches.
            const char c = pos_ < text_.size() ? text_[pos_] : '\0';
            // After a comma a closing bracket is not accepted, so [1,] goes on to startValue() and
            // fails there.
            if (top.expect != Expect::Item && c == close) {
                if (auto fault = finish()) return fault;
                continue;
            }
            if (top.expect == Expect::CommaOrClose) {
                if (c != ',') return unexpected(std::string("expected ',' or '") + close + "'");
                ++pos_;
                top.expect = Expect::Item;
                continue;
            }
            // Set before startValue(), which may push onto open_ and leave top dangling.
            top.expect = Expect::CommaOrClose;
            if (top.object) {
                if (auto fault = startKey()) return fault;
            }
            if (auto fault = startValue()) return fault;
        }
        skipSpace();
        // Both must be used up: bytes left over, or a token left over, mean a second value or
        // stray text.
        if (pos_ != text_.size() || next_ != tokens_.size()) return unexpected("text after the value");
        return std::nullopt;
    }

  private:
    // ItemOrClose holds just after the opening bracket, which allows [] and {}; Item after a
    // comma; CommaOrClose after an item.
    enum class Expect { ItemOrClose, Item, CommaOrClose };

    // A container whose closing bracket has not been reached. Its children so far are the entries
    // of pending_ from firstPending on, once the containers inside it have closed.
    struct Open {
        std::uint32_t node;
        std::size_t firstPending;
        bool object;
        Expect expect;
    };

    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    }

    Fault unexpected(const std::string& what) const {
        return Fault{what + ", found " + describe(text_, pos_), pos_};
    }

    // Reads a key and its colon and leaves pos_ at the value. The key goes through startValue()
    // like any value, which gives it a node and puts it just before its value among the children.
    // The quote is tested first because startValue() would take a number or a container as well.
    std::optional<Fault> startKey() {
        if (pos_ >= text_.size() || text_[pos_] != '"') return unexpected("expected a string key");
        if (auto fault = startValue()) return fault;
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != ':') return unexpected("expected ':'");
        ++pos_;
        skipSpace();
        return std::nullopt;
    }

    // Takes the next token, which must begin exactly at pos_. A string or primitive is consumed
    // whole; a container is only opened, and finish() fills in its end and children.
    std::optional<Fault> startValue() {
        if (next_ >= tokens_.size()) return unexpected("expected a value");
        const jsmntok_t& token = tokens_[next_];
        const bool quoted = token.type == JSMN_STRING;
        // jsmn leaves the quotes out of a string's extent, so it is widened by one on each side: 5
        // to 7 becomes 4 to 8.
        const long long begin = quoted ? token.start - 1LL : token.start;
        const long long end = quoted ? token.end + 1LL : token.end;
        // Bytes that jsmn skipped show up here: in [,1] the next token begins at 2 while pos_ is
        // still 1.
        if (begin != static_cast<long long>(pos_)) return unexpected("expected a value");
        const auto index = static_cast<std::uint32_t>(next_++);
        JsonTree::Node& node = tree_.nodes[index];
        node.begin = static_cast<std::uint32_t>(pos_);
        // Done before a container goes onto open_, so it is listed as its parent's child and not
        // as its own. The root has no parent and is not listed.
        if (!open_.empty()) pending_.push_back(index);
        if (token.type == JSMN_OBJECT || token.type == JSMN_ARRAY) {
            const bool object = token.type == JSMN_OBJECT;
            node.kind = object ? JsonKind::Object : JsonKind::Array;
            open_.push_back({index, pending_.size(), object, Expect::ItemOrClose});
            ++pos_;
            return std::nullopt;
        }
        // An empty extent or one past the text would break the reads of node source that follow.
        if (end <= begin || end > static_cast<long long>(text_.size())) return unexpected("expected a value");
        node.end = static_cast<std::uint32_t>(end);
        pos_ = static_cast<std::size_t>(end);
        if (quoted) return checkString(node);
        return classifyPrimitive(node);
    }

    std::optional<Fault> checkString(JsonTree::Node& node) {
        node.kind = JsonKind::String;
        const std::string_view raw = tree_.stringContent(node);
        if (auto fault = stringFault(raw, node.begin + 1)) return fault;
        // Without a backslash the raw bytes are the decoded string, so readers can skip the scan.
        node.escaped = raw.find('\\') != std::string_view::npos;
        return std::nullopt;
    }

    // Settles what jsmn leaves open, since it does not check a primitive's spelling: "tru" and
    // "1.2.3" get this far. The message quotes at most 32 bytes, so a long run of junk does not
    // fill it.
    std::optional<Fault> classifyPrimitive(JsonTree::Node& node) {
        const std::string_view word = tree_.source(node);
        if (word == "true" || word == "false") {
            node.kind = JsonKind::Bool;
        } else if (word == "null") {
            node.kind = JsonKind::Null;
        } else if (isJsonNumber(word)) {
            node.kind = JsonKind::Number;
        } else {
            const bool literal = word[0] == 't' || word[0] == 'f' || word[0] == 'n';
            return Fault{
                (literal ? "invalid literal '" : "invalid number '") + std::string(word.substr(0, 32)) + "'",
                node.begin};
        }
        return std::nullopt;
    }

    // Closes the innermost container at pos_ and moves its children from pending_ into one
    // unbroken run of tree_.children.
    std::optional<Fault> finish() {
        const Open top = open_.back();
        open_.pop_back();
        // jsmn paired the brackets on its own; on text it reads differently from the grammar the two
        // can disagree, and then the text is not JSON.
        if (tokens_[top.node].end != static_cast<long long>(pos_) + 1)
            return unexpected("mismatched bracket");
        JsonTree::Node& node = tree_.nodes[top.node];
        node.end = static_cast<std::uint32_t>(pos_ + 1);
        node.firstChild = static_cast<std::uint32_t>(tree_.children.size());
        node.childCount = static_cast<std::uint32_t>(pending_.size() - top.firstPending);
        // Containers inside this one have already taken their own entries away, so the tail holds
        // its direct children only.
        tree_.children.insert(tree_.children.end(), pending_.begin() + static_cast<long>(top.firstPending),
                              pending_.end());
        pending_.resize(top.firstPending);
        ++pos_;
        return std::nullopt;
    }

    JsonTree& tree_;
    const std::string_view text_;
    const std::vector<jsmntok_t>& tokens_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    std::vector<Open> open_;
    /// Children of the open containers, innermost last, until their container closes.
    std::vector<std::uint32_t> pending_;
};

bool keyEquals(const JsonTree& tree, const JsonTree::Node& key, std::string_view wanted) {
    const std::string_view raw = tree.stringContent(key);
    if (!key.escaped) return raw == wanted;
    std::string decoded;
    return scanString(raw, &decoded).fault == StringFault::None && decoded == wanted;
}

}  // namespace

// Absent marks a value without a tree, which keeps a missing member apart from one that is null.
JsonKind JsonValue::kind() const { return tree_ ? tree_->nodes[node_].kind : JsonKind::Absent; }

std::optional<bool> JsonValue::asBool() const {
    if (!isBool()) return std::nullopt;
    // The builder let only "true" and "false" become Bool, so the first byte decides.
    return tree_->text[tree_->nodes[node_].begin] == 't';
}

std::optional<long long> JsonValue::asInt() const {
    if (!isNumber()) return std::nullopt;
    const std::string_view text = rawText();
    // Goes by spelling, not by value: 1000 is an integer here, 1e3 and 2.0 are not.
    if (text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for long long gives no value instead of a wrapped or clipped one.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives no value when the number is out of a double's range, such as 1e999. from_chars ignores the
// locale, so the decimal point is always '.'.
std::optional<double> JsonValue::asNumber() const {
    if (!isNumber()) return std::nullopt;
    const std::string_view text = rawText();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The bytes between the quotes with escapes left as written. The view points into the tree's text
// and is valid only as long as the tree.
std::optional<std::string_view> JsonValue::raw() const {
    if (!isString()) return std::nullopt;
    return tree_->stringContent(tree_->nodes[node_]);
}

std::optional<std::string> JsonValue::decoded() const {
    if (!isString()) return std::nullopt;
    const JsonTree::Node& node = tree_->nodes[node_];
    const std::string_view raw = tree_->stringContent(node);
    if (!node.escaped) return std::string(raw);
    std::string out;
    // Decoding never lengthens the text: a 6-byte escape gives at most 3 bytes, a 12-byte pair 4.
    out.reserve(raw.size());
    if (scanString(raw, &out).fault != StringFault::None) return std::nullopt;
    return out;
}

// The value as written, with a string's quotes or a container's brackets and all between them.
std::string_view JsonValue::rawText() const {
    if (!tree_) return {};
    return tree_->source(tree_->nodes[node_]);
}

// Members of an object count once, though key and value are separate children: {"a":1,"b":2} has 4
// children and size 2.
std::size_t JsonValue::size() const {
    switch (kind()) {
        case JsonKind::Array:
            return tree_->nodes[node_].childCount;
        case JsonKind::Object:
            return tree_->nodes[node_].childCount / 2;
        default:
            return 0;
    }
}

JsonValue JsonValue::element(std::size_t index) const {
    if (!isArray() || index >= size()) return {};
    return {tree_, tree_->children[tree_->nodes[node_].firstChild + index]};
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> result;
    if (!isArray()) return result;
    result.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) result.push_back(element(i));
    return result;
}

// Searches from the last pair to the first, so the last of several equal keys wins: {"a":1,"a":2}
// gives 2. Each call walks the pairs anew, so its cost grows with the object.
JsonValue JsonValue::member(std::string_view key) const {
    if (!isObject()) return {};
    const JsonTree::Node& node = tree_->nodes[node_];
    // Counts down in pairs and stops at 0, which keeps the unsigned index from wrapping.
    for (std::size_t i = node.childCount; i >= 2; i -= 2) {
        const std::uint32_t keyNode = tree_->children[node.firstChild + i - 2];
        if (keyEquals(*tree_, tree_->nodes[keyNode], key)) {
            return {tree_, tree_->children[node.firstChild + i - 1]};
        }
    }
    return {};
}

// Lists the pairs in source order and keeps repeated keys, of which member() would find only the
// last.
std::vector<JsonMember> JsonValue::members() const {
    std::vector<JsonMember> result;
    if (!isObject()) return result;
    const JsonTree::Node& node = tree_->nodes[node_];
    result.reserve(node.childCount / 2);
    for (std::size_t i = 0; i + 1 < node.childCount; i += 2) {
        result.push_back({JsonValue(tree_, tree_->children[node.firstChild + i]),
                          JsonValue(tree_, tree_->children[node.firstChild + i + 1])});
    }
    return result;
}

// Defined below JsonTree so that the code which destroys a tree sees the complete type.
JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() const {
    if (!tree_) return {};
    // The first token in the text is the outermost value, hence node 0.
    return {tree_.get(), 0};
}

// The document receives its tree only after every stage has passed, so a failed parse never
// exposes a partial one.
JsonDocument JsonDocument::parse(std::string_view text) {
    JsonDocument document;
    const auto fail = [&document](const Fault& fault) {
        document.error_ = fault.message + " at byte " + std::to_string(fault.offset);
        document.errorOffset_ = fault.offset;
        return std::move(document);
    };
    // jsmn keeps offsets in int; one byte more is the sentinel.
    if (text.size() >= static_cast<std::size_t>(INT_MAX)) return fail({"text of 2 GiB or more", 0});
    if (auto fault = checkShape(text)) return fail(*fault);

    auto tree = std::make_unique<JsonTree>();
    tree->text.reserve(text.size() + 1);
    // The tree keeps its own copy, so the caller's text may go away after the parse.
    tree->text.append(text);
    tree->text.push_back('\n');
    std::vector<jsmntok_t> tokens;
    if (auto fault = tokenize(tree->text, text.size(), tokens)) return fail(*fault);
    // Reached for an empty text or one of nothing but white space.
    if (tokens.empty()) return fail({"no value", text.size()});
    if (auto fault = TreeBuilder(*tree, text.size(), tokens).build()) return fail(*fault);
    document.tree_ = std::move(tree);
    return document;
}

}  // namespace engine
