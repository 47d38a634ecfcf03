#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// `Absent` is what a lookup answers for a member that does not exist or an index outside its array; it
/// is not JSON null, which is a value that is present.
enum class JsonKind { Absent, Null, Bool, Number, String, Array, Object };

struct JsonTree;
struct JsonMember;

/// A read-only view of one value of a JsonDocument. Cheap to copy; it and every string_view it hands out
/// stay valid while the document lives. No accessor throws or has undefined behaviour on a value of the
/// wrong kind: it answers nullopt, an absent value, 0 or an empty text.
class JsonValue {
  public:
    /// An absent value.
    JsonValue() = default;

    JsonKind kind() const;
    /// True for every value that is present, JSON null included.
    bool exists() const { return tree_ != nullptr; }
    bool isNull() const { return kind() == JsonKind::Null; }
    bool isBool() const { return kind() == JsonKind::Bool; }
    bool isNumber() const { return kind() == JsonKind::Number; }
    bool isString() const { return kind() == JsonKind::String; }
    bool isArray() const { return kind() == JsonKind::Array; }
    bool isObject() const { return kind() == JsonKind::Object; }

    std::optional<bool> asBool() const;
    /// A number written without fraction or exponent that fits a long long; "1.0" and "1e2" are not ints.
    std::optional<long long> asInt() const;
    /// Any number a double can hold; one that overflows (1e400) or underflows to nothing (1e-400) is not.
    std::optional<double> asNumber() const;

    /// A string's text exactly as written between its quotes, escape sequences undecoded.
    std::optional<std::string_view> raw() const;
    /// A string's text with its escapes decoded to UTF-8 (\uXXXX surrogate pairs included); nullopt for
    /// a non-string and for a string whose \u escapes name a lone surrogate.
    std::optional<std::string> decoded() const;
    /// The exact source text of the value: an object or array from its bracket to its closing bracket,
    /// a string with its quotes, a number or literal as written. Empty for an absent value.
    std::string_view rawText() const;

    /// Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    /// The element at index of an array; absent when out of range or not an array.
    JsonValue element(std::size_t index) const;
    std::vector<JsonValue> elements() const;
    /// The value of the member whose decoded key equals key; absent when there is none or this is not an
    /// object. With duplicate keys the last one wins.
    JsonValue member(std::string_view key) const;
    /// Members in source order, duplicates included; empty for a non-object.
    std::vector<JsonMember> members() const;

  private:
    friend class JsonDocument;
    JsonValue(const JsonTree* tree, std::uint32_t node) : tree_(tree), node_(node) {}

    const JsonTree* tree_ = nullptr;
    std::uint32_t node_ = 0;
};

struct JsonMember {
    /// Always a string value: raw() and decoded() give the key's two forms.
    JsonValue key;
    JsonValue value;
};

/// A parsed JSON text. parse() keeps its own copy of the text, so the caller's buffer may go away; a
/// failed parse is a document whose root() is absent, so lookups on it simply find nothing.
///
/// Accepted: RFC 8259 JSON with any value at the top, surrounded by optional whitespace. Refused with an
/// error: anything else, including trailing text, unescaped control characters or invalid UTF-8 in
/// strings, bad escapes, NUL bytes, nesting deeper than kMaxDepth and texts longer than jsmn's int
/// offsets allow (2 GiB). Lone surrogates in \u escapes are grammatical JSON and parse; only decoding
/// such a string fails. A byte-order mark is not JSON and is refused like any other stray byte.
class JsonDocument {
  public:
    static constexpr int kMaxDepth = 64;

    static JsonDocument parse(std::string_view text);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    bool ok() const { return tree_ != nullptr; }
    /// Why the text was refused; empty when ok().
    const std::string& error() const { return error_; }
    /// Byte offset of the fault in the text; 0 when ok().
    std::size_t errorOffset() const { return errorOffset_; }
    /// The top value; absent when the parse failed.
    JsonValue root() const;

  private:
    JsonDocument();

    std::unique_ptr<const JsonTree> tree_;
    std::string error_;
    std::size_t errorOffset_ = 0;
};

}  // namespace engine
