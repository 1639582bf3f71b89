#pragma once
// The JSON layer of the project document: in-memory values (JsonValue, JsonObject), the buffered
// value used while a record is read (BufferedValue), one strict reader that every record reader
// drives (JsonReader), and the writer with the document's exact text forms (JsonWriter).
//
// Contracts:
// - Everything here is a plain value or a plain function of its input; any thread may use it on
//   its own objects. Nothing is shared between calls.
// - Reading fails with a sentence that ends in " at line L column C" (1-based, column in bytes)
//   whenever the problem has a place in a text. Values built from a JsonValue have no place; their
//   errors carry no suffix.
// - Writing never fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace core {

// A read failure: one sentence, with the place in the text when there is one.
using JsonError = std::string;
template <class T>
using JsonResult = std::expected<T, JsonError>;

// Objects and lists may nest this deep, the outermost counting as the first.
inline constexpr int json_max_depth = 127;

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonMember = std::pair<std::string, JsonValue>;

namespace detail {
struct JsonKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
}  // namespace detail

// An order-keeping map from text to JsonValue. Members keep the place where their key was first
// inserted; setting a present key replaces its value in place; removing a key moves the last
// member into the hole. Lookups are by exact bytes.
class JsonObject {
public:
    JsonObject() = default;
    JsonObject(std::initializer_list<JsonMember> members);
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&&) noexcept = default;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&&) noexcept = default;
    ~JsonObject() = default;

    using iterator = std::vector<JsonMember>::iterator;
    using const_iterator = std::vector<JsonMember>::const_iterator;

    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool empty() const noexcept;
    [[nodiscard]] const_iterator begin() const noexcept;
    [[nodiscard]] const_iterator end() const noexcept;
    // Mutable iteration may change values, never keys.
    [[nodiscard]] iterator begin() noexcept;
    [[nodiscard]] iterator end() noexcept;
    [[nodiscard]] const JsonMember& at_index(std::size_t i) const;

    [[nodiscard]] const JsonValue* find(std::string_view key) const noexcept;
    [[nodiscard]] JsonValue* find(std::string_view key) noexcept;
    [[nodiscard]] bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
    [[nodiscard]] std::optional<std::size_t> index_of(std::string_view key) const noexcept;

    // Replaces in place or appends; returns the value the key held before.
    std::optional<JsonValue> insert(std::string key, JsonValue value);
    // As insert, dropping the old value.
    void set(std::string key, JsonValue value);
    // Swap-remove: the last member takes the removed member's place. Returns the removed value.
    std::optional<JsonValue> remove(std::string_view key);
    // The value under key, appending a null member when the key is absent.
    JsonValue& operator[](std::string_view key);
    void clear() noexcept;
    void reserve(std::size_t n);

    // Order-sensitive: two objects are equal when they list the same members in the same order.
    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    void rebuild_index();
    std::vector<JsonMember>& members();
    // Built only once the object is large enough for a scan to cost more than a hash; held apart, so the
    // many small objects every record carries (most of them empty) stay small.
    using Index = std::unordered_map<std::string, std::size_t, detail::JsonKeyHash, std::equal_to<>>;
    struct Data {
        std::vector<JsonMember> members;
        std::unique_ptr<Index> index;
    };
    // Null while the object is empty: every clip and transform carries one for its open keys, and nearly
    // all of those stay empty, so an empty object is one pointer.
    std::unique_ptr<Data> d_;
};

// null, bool, one of three number classes, text, list or object. The three number classes are
// kept from reading to writing: an unsigned integer, a negative integer (never 0 or above), or a
// finite double (a JsonValue never holds NaN or an infinity).
class JsonValue {
public:
    enum class Kind : std::uint8_t { null, boolean, unsigned_int, negative_int, floating, string, array, object };

    JsonValue() noexcept = default;
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool b) noexcept : v_(b) {}
    // Integers take the unsigned class when not negative, else the negative class.
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>) JsonValue(I i)
    noexcept {
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) v_ = static_cast<std::int64_t>(i);
            else v_ = static_cast<std::uint64_t>(i);
        } else {
            v_ = static_cast<std::uint64_t>(i);
        }
    }
    // A double takes the float class; a non-finite one becomes null.
    JsonValue(double d) noexcept;
    JsonValue(float f) noexcept : JsonValue(static_cast<double>(f)) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(std::string s) noexcept : v_(std::move(s)) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    JsonValue(JsonArray a) noexcept : v_(std::move(a)) {}
    // Out of line: built inline, GCC takes the object's one pointer for a partly set union in the moves
    // that follow and warns.
    JsonValue(JsonObject o) noexcept;

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool is_bool() const noexcept { return kind() == Kind::boolean; }
    [[nodiscard]] bool is_number() const noexcept {
        auto k = kind();
        return k == Kind::unsigned_int || k == Kind::negative_int || k == Kind::floating;
    }
    [[nodiscard]] bool is_unsigned() const noexcept { return kind() == Kind::unsigned_int; }
    [[nodiscard]] bool is_negative() const noexcept { return kind() == Kind::negative_int; }
    [[nodiscard]] bool is_float() const noexcept { return kind() == Kind::floating; }
    [[nodiscard]] bool is_string() const noexcept { return kind() == Kind::string; }
    [[nodiscard]] bool is_array() const noexcept { return kind() == Kind::array; }
    [[nodiscard]] bool is_object() const noexcept { return kind() == Kind::object; }

    // Accessors assume the kind was checked.
    [[nodiscard]] bool as_bool() const { return std::get<bool>(v_); }
    [[nodiscard]] std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(v_); }
    [[nodiscard]] std::int64_t as_negative() const { return std::get<std::int64_t>(v_); }
    [[nodiscard]] double as_float() const { return std::get<double>(v_); }
    // Any number as the nearest double.
    [[nodiscard]] double as_double() const;
    [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(v_); }
    [[nodiscard]] std::string& as_string() { return std::get<std::string>(v_); }
    [[nodiscard]] const JsonArray& as_array() const { return std::get<JsonArray>(v_); }
    [[nodiscard]] JsonArray& as_array() { return std::get<JsonArray>(v_); }
    [[nodiscard]] const JsonObject& as_object() const { return std::get<JsonObject>(v_); }
    [[nodiscard]] JsonObject& as_object() { return std::get<JsonObject>(v_); }

    // Checked accessors: null when the kind differs.
    [[nodiscard]] const std::string* if_string() const noexcept { return std::get_if<std::string>(&v_); }
    [[nodiscard]] const JsonArray* if_array() const noexcept { return std::get_if<JsonArray>(&v_); }
    [[nodiscard]] const JsonObject* if_object() const noexcept { return std::get_if<JsonObject>(&v_); }
    [[nodiscard]] JsonObject* if_object() noexcept { return std::get_if<JsonObject>(&v_); }
    [[nodiscard]] std::optional<double> if_double() const noexcept;
    [[nodiscard]] std::optional<bool> if_bool() const noexcept;

    // Numbers compare by class and value (7 and 7.0 differ); lists and objects element-wise in order.
    friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject> v_;
};

// Defined here, where JsonValue is complete.
inline std::size_t JsonObject::size() const noexcept { return d_ ? d_->members.size() : 0; }
inline bool JsonObject::empty() const noexcept { return !d_ || d_->members.empty(); }
inline JsonObject::const_iterator JsonObject::begin() const noexcept {
    return d_ ? d_->members.cbegin() : const_iterator();
}
inline JsonObject::const_iterator JsonObject::end() const noexcept {
    return d_ ? d_->members.cend() : const_iterator();
}
inline JsonObject::iterator JsonObject::begin() noexcept { return d_ ? d_->members.begin() : iterator(); }
inline JsonObject::iterator JsonObject::end() noexcept { return d_ ? d_->members.end() : iterator(); }
inline const JsonMember& JsonObject::at_index(std::size_t i) const { return d_->members[i]; }
inline std::vector<JsonMember>& JsonObject::members() {
    if (!d_) d_ = std::make_unique<Data>();
    return d_->members;
}
inline void JsonObject::reserve(std::size_t n) {
    if (n > 0) members().reserve(n);
}

// ---------------------------------------------------------------------------------------------
// Places in a text.

struct JsonPos {
    std::uint32_t line = 0;    // 1-based; 0 when the value did not come from a text
    std::uint32_t column = 0;  // 1-based byte column
};

// "<message> at line L column C", or the message alone when the place is unknown (line 0).
[[nodiscard]] std::string json_error_at(std::string_view message, JsonPos pos);

// ---------------------------------------------------------------------------------------------
// BufferedValue: a JSON value held whole while a record is read. Objects are entry lists in text
// order with repeated keys kept; numbers keep their class. Each value remembers where it started.

class BufferedValue;
using BufferedEntry = std::pair<std::string, BufferedValue>;
using BufferedEntries = std::vector<BufferedEntry>;
using BufferedList = std::vector<BufferedValue>;

class BufferedValue {
public:
    enum class Kind : std::uint8_t { null, boolean, unsigned_int, negative_int, floating, string, list, entries };
    using Storage = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, BufferedList,
                                 BufferedEntries>;

    BufferedValue() noexcept = default;
    BufferedValue(Storage v, JsonPos pos) noexcept : v_(std::move(v)), pos_(pos) {}

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    [[nodiscard]] JsonPos pos() const noexcept { return pos_; }
    [[nodiscard]] const Storage& storage() const noexcept { return v_; }
    [[nodiscard]] Storage& storage() noexcept { return v_; }

    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool is_number() const noexcept {
        auto k = kind();
        return k == Kind::unsigned_int || k == Kind::negative_int || k == Kind::floating;
    }
    [[nodiscard]] const std::string* if_string() const noexcept { return std::get_if<std::string>(&v_); }
    [[nodiscard]] const BufferedList* if_list() const noexcept { return std::get_if<BufferedList>(&v_); }
    [[nodiscard]] const BufferedEntries* if_entries() const noexcept { return std::get_if<BufferedEntries>(&v_); }
    [[nodiscard]] BufferedList* if_list() noexcept { return std::get_if<BufferedList>(&v_); }
    [[nodiscard]] BufferedEntries* if_entries() noexcept { return std::get_if<BufferedEntries>(&v_); }

    friend bool operator==(const BufferedValue& a, const BufferedValue& b) { return a.v_ == b.v_; }

private:
    Storage v_;
    JsonPos pos_;
};

// What a read took otherwise than the text gives it: a key given twice in one object, of which the
// later value is kept; a value in another of its forms, which a write gives in this version's form
// (an enumeration as an object, a record as a list, a number left empty); a value the record does not
// keep. The readers mark each such place on their own thread; a document's reader tells, record by
// record, which got marks (read_marks before and after).
enum class ReadMark : std::uint8_t { given_twice, other_form, not_kept };
inline constexpr std::size_t read_mark_kinds = 3;
using ReadMarks = std::array<std::uint64_t, read_mark_kinds>;
void mark_read(ReadMark mark) noexcept;
// The marks made on this thread so far.
[[nodiscard]] ReadMarks read_marks() noexcept;

// Turns a buffered value into a JsonValue (repeated keys: first place, last value).
[[nodiscard]] JsonResult<JsonValue> json_value_from_content(const BufferedValue& content);
// Moves the entries a record set aside into its open-keys map, by the same rule.
[[nodiscard]] JsonResult<JsonObject> collect_extra_fields(BufferedEntries&& entries);
// The buffered form of a JsonValue, for readers that serve both sources. Places are unknown.
[[nodiscard]] BufferedValue content_from_value(const JsonValue& value);

// ---------------------------------------------------------------------------------------------
// Error sentences shared by all readers (wording in one place).

// "invalid type: <what was found>, expected <expecting>"
[[nodiscard]] std::string json_invalid_type(const BufferedValue& found, std::string_view expecting);
[[nodiscard]] std::string json_invalid_type(const JsonValue& found, std::string_view expecting);
// "missing field `key`"
[[nodiscard]] std::string json_missing_field(std::string_view key, JsonPos pos);
// "duplicate field `key`"
[[nodiscard]] std::string json_duplicate_field(std::string_view key, JsonPos pos);
// "unknown variant `name`, expected one of `a`, `b`"
[[nodiscard]] std::string json_unknown_variant(std::string_view name, std::span<const std::string_view> names,
                                               JsonPos pos);
// "invalid length N, expected <expecting>"
[[nodiscard]] std::string json_invalid_length(std::size_t length, std::string_view expecting, JsonPos pos);
// "invalid value: <what was found>, expected <expecting>"
[[nodiscard]] std::string json_invalid_value(const BufferedValue& found, std::string_view expecting);

// Expecting texts of the primitive value types.
inline constexpr std::string_view json_expect_string = "a string";
inline constexpr std::string_view json_expect_double = "f64";
inline constexpr std::string_view json_expect_u32 = "u32";
inline constexpr std::string_view json_expect_u64 = "u64";
inline constexpr std::string_view json_expect_bool = "a boolean";
inline constexpr std::string_view json_expect_variant = "variant identifier";
inline constexpr std::string_view json_expect_list = "a sequence";

// ---------------------------------------------------------------------------------------------
// Typed reads of a buffered value by the rules every record shares. Errors name the value's place.

[[nodiscard]] JsonResult<std::string> content_string(const BufferedValue& v);
[[nodiscard]] JsonResult<double> content_double(const BufferedValue& v);
[[nodiscard]] JsonResult<std::uint32_t> content_u32(const BufferedValue& v);
[[nodiscard]] JsonResult<std::uint64_t> content_u64(const BufferedValue& v);
[[nodiscard]] JsonResult<bool> content_bool(const BufferedValue& v);
// Optional keys: null reads as absent.
[[nodiscard]] JsonResult<std::optional<std::string>> content_opt_string(const BufferedValue& v);
[[nodiscard]] JsonResult<std::optional<double>> content_opt_double(const BufferedValue& v);
[[nodiscard]] JsonResult<std::optional<bool>> content_opt_bool(const BufferedValue& v);
// A number key that the writer may have written as null (a non-finite value): null reads as
// `fallback`, so that a saved document always opens again.
[[nodiscard]] JsonResult<double> content_double_or_null(const BufferedValue& v, double fallback);
// An enumeration: the name as a string, or an object with exactly one member whose value is null
// (or an empty object when `allow_empty_payload`, as inside clips). Other JSON types fail with
// "variant identifier". The caller matches the name and reports json_unknown_variant.
[[nodiscard]] JsonResult<std::string> content_enum_name(const BufferedValue& v, bool allow_empty_payload);
// An enumeration name checked against `names`; gives its index.
[[nodiscard]] JsonResult<std::size_t> content_enum(const BufferedValue& v, std::span<const std::string_view> names,
                                                   bool allow_empty_payload);

// ---------------------------------------------------------------------------------------------
// JsonReader: the one strict lexer. Record readers drive it token by token; json_read_content,
// read_value and skip_value use it for whole values. Depth counts every open object and list,
// skipped values included, so crafted input cannot recurse without bound.

enum class JsonToken : std::uint8_t { object, array, string, number, true_, false_, null, end, invalid };

class JsonReader {
public:
    explicit JsonReader(std::string_view text) noexcept : text_(text) {}
    // A text that stands inside `depth` open containers of a larger document: the nesting limit counts
    // them. Places are counted from the start of `text`.
    JsonReader(std::string_view text, int depth) noexcept : text_(text), depth_(depth) {}
    // The members of an object whose opening brace comes before `text`: the reader stands inside it
    // (`depth` containers deep, the object included) before its first member, and `text` may end after
    // any member; peek() then says end.
    [[nodiscard]] static JsonReader members_of(std::string_view text, int depth);

    // Where the reader stands, with what places are counted from. move_to goes to a place this reader
    // gave, or to one a caller counted over the same text past whole values, at the same depth.
    struct Place {
        std::size_t offset = 0;
        std::size_t line = 1;
        std::size_t line_start = 0;  // offset of the first byte of that line
    };
    [[nodiscard]] Place place() const noexcept { return {off_, line_, line_start_}; }
    void move_to(Place p) noexcept {
        off_ = p.offset;
        line_ = p.line;
        line_start_ = p.line_start;
    }

    [[nodiscard]] std::string_view text() const noexcept { return text_; }
    [[nodiscard]] std::size_t offset() const noexcept { return off_; }
    [[nodiscard]] int depth() const noexcept { return depth_; }
    // Place of the current byte.
    [[nodiscard]] JsonPos pos() const noexcept;
    [[nodiscard]] std::string error(std::string_view message) const { return json_error_at(message, pos()); }

    // Skips white space (blank, tab, LF, CR) and names the next value's kind without taking it.
    [[nodiscard]] JsonToken peek();
    // After the root value: only white space may follow ("trailing characters").
    [[nodiscard]] JsonResult<void> finish();

    // Objects. begin_object takes "{" or fails with an invalid-type error naming `expecting`.
    [[nodiscard]] JsonResult<void> begin_object(std::string_view expecting);
    // The next key of the open object (escapes resolved; valid until the next call), or none after
    // its closing brace, which closes it. Takes the ":" after the key.
    [[nodiscard]] JsonResult<std::optional<std::string_view>> next_key();
    // Place of the key last returned by next_key.
    [[nodiscard]] JsonPos key_pos() const noexcept { return key_pos_; }

    // Lists. begin_array takes "[" or fails naming `expecting`; next_element tells whether an
    // element follows (taking the comma), or takes the closing bracket and says false.
    [[nodiscard]] JsonResult<void> begin_array(std::string_view expecting);
    [[nodiscard]] JsonResult<bool> next_element();

    // Takes a null when one comes next.
    [[nodiscard]] bool take_null();

    // Values by the type of their key.
    [[nodiscard]] JsonResult<std::string> read_string();
    [[nodiscard]] JsonResult<double> read_double();
    [[nodiscard]] JsonResult<std::uint32_t> read_u32();
    [[nodiscard]] JsonResult<std::uint64_t> read_u64();
    [[nodiscard]] JsonResult<bool> read_bool();
    // Null reads as `fallback` (see content_double_or_null).
    [[nodiscard]] JsonResult<double> read_double_or_null(double fallback);
    // Enumeration name: a string, or {"name": null}. Other JSON types fail with "variant identifier".
    [[nodiscard]] JsonResult<std::string> read_enum_name();
    [[nodiscard]] JsonResult<std::size_t> read_enum(std::span<const std::string_view> names);
    // Any value.
    [[nodiscard]] JsonResult<JsonValue> read_value();
    [[nodiscard]] JsonResult<BufferedValue> read_content();
    // Reads over one value, checking its form and the nesting limit; no recursion.
    [[nodiscard]] JsonResult<void> skip_value();

    // The invalid-type error for the value that comes next (read to describe it).
    [[nodiscard]] std::string invalid_type_here(std::string_view expecting);

private:
    void skip_ws() noexcept;
    [[nodiscard]] JsonResult<void> enter();
    [[nodiscard]] JsonResult<void> parse_string_into(std::string& out);
    [[nodiscard]] JsonResult<std::string_view> parse_key();
    [[nodiscard]] JsonResult<BufferedValue> parse_number(bool check_range);
    [[nodiscard]] JsonResult<void> expect_literal(std::string_view word);
    [[nodiscard]] std::string unexpected_here() const;

    std::string_view text_;
    std::size_t off_ = 0;
    std::size_t line_ = 1;
    std::size_t line_start_ = 0;
    int depth_ = 0;
    // Per open container: object or list, and whether a member was taken (a comma is due next).
    std::vector<std::uint8_t> open_;
    std::string key_scratch_;
    JsonPos key_pos_;
};

// Walking a record object read straight from text, by the rules every record shares.
struct JsonFieldsRead {
    std::uint64_t seen = 0;  // bit i: names[i] was met
    JsonPos end;             // just after the closing brace (where a missing key is reported)
};

// Takes the object at the reader (or fails naming `expecting`). Each key equal to names[i] (exact
// bytes) is handed once to on_field(i), which reads its value; a second occurrence fails as a
// duplicate. Other keys are read whole into *extra in text order, or read over when extra is null.
template <class F>
[[nodiscard]] JsonResult<JsonFieldsRead> json_read_fields(JsonReader& r, std::string_view expecting,
                                                          std::span<const std::string_view> names,
                                                          BufferedEntries* extra, F&& on_field) {
    JsonFieldsRead out;
    if (auto b = r.begin_object(expecting); !b) return std::unexpected(std::move(b.error()));
    while (true) {
        auto k = r.next_key();
        if (!k) return std::unexpected(std::move(k.error()));
        if (!*k) break;
        const std::string_view key = **k;
        std::size_t i = 0;
        while (i < names.size() && names[i] != key) ++i;
        if (i == names.size()) {
            if (extra) {
                std::string owned(key);
                auto v = r.read_content();
                if (!v) return std::unexpected(std::move(v.error()));
                extra->emplace_back(std::move(owned), std::move(*v));
            } else if (auto sk = r.skip_value(); !sk) {
                return std::unexpected(std::move(sk.error()));
            }
            continue;
        }
        if (out.seen & (std::uint64_t{1} << i)) return std::unexpected(json_duplicate_field(names[i], r.key_pos()));
        out.seen |= std::uint64_t{1} << i;
        JsonResult<void> f = on_field(i);
        if (!f) return std::unexpected(std::move(f.error()));
    }
    out.end = r.pos();
    return out;
}

// The missing-field error for the first name (in names order) whose bit is in `required` but was
// not seen.
[[nodiscard]] JsonResult<void> json_check_required(const JsonFieldsRead& read, std::span<const std::string_view> names,
                                                   std::uint64_t required);

// Parses one whole JSON text into a JsonValue: white space only after it; a repeated key keeps
// its first place and takes its last value.
[[nodiscard]] JsonResult<JsonValue> json_from_str(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Text forms.

// The double form: "null" when not finite, "0.0"/"-0.0", shortest round-trip digits, positional
// for decimal exponents -5..15 (whole numbers with ".0"), else d.ddde±X.
void json_append_double(std::string& out, double d);
// The text form: quoted with the escapes \" \\ \b \t \n \f \r and \u00xx (lower-case hex) below
// U+0020; everything else, "/" and non-ASCII included, as its bytes.
void json_append_string(std::string& out, std::string_view s);

// ---------------------------------------------------------------------------------------------
// JsonWriter: one output buffer, pretty (two-blank indent, LF, ": ") or compact (no white space).

enum class JsonStyle : std::uint8_t { pretty, compact };

class JsonWriter {
public:
    explicit JsonWriter(JsonStyle style = JsonStyle::pretty) : style_(style) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // Starts a member of the open object: separator, indent, the key and ": ". The value follows.
    void key(std::string_view k);

    // Values at the current value position (after key(), or as the next list element).
    void write_null();
    void write_bool(bool b);
    void write_double(double d);
    void write_uint(std::uint64_t u);
    void write_int(std::int64_t i);
    void write_string(std::string_view s);
    void write_value(const JsonValue& v);
    // A whole value already written as compact text by another writer, as it is.
    void write_json(std::string_view text);

    // Members by the type of their key. Optional forms write null when absent; record writers test
    // keys that are left out when absent before calling.
    void member_string(std::string_view k, std::string_view s);
    void member_opt_string(std::string_view k, const std::optional<std::string>& s);
    void member_double(std::string_view k, double d);
    void member_opt_double(std::string_view k, std::optional<double> d);
    void member_uint(std::string_view k, std::uint64_t u);
    void member_opt_uint(std::string_view k, std::optional<std::uint64_t> u);
    void member_bool(std::string_view k, bool b);
    void member_opt_bool(std::string_view k, std::optional<bool> b);
    void member_value(std::string_view k, const JsonValue& v);
    void member_double_list(std::string_view k, std::span<const double> list);
    // A record's open keys, each as one more member, in map order.
    void open_keys(const JsonObject& extra);

    [[nodiscard]] const std::string& text() const noexcept { return out_; }
    [[nodiscard]] std::string take() noexcept { return std::move(out_); }
    void reserve(std::size_t n) { out_.reserve(n); }

private:
    void before_value();
    void newline_indent();
    JsonStyle style_;
    std::string out_;
    std::size_t level_ = 0;
    bool after_key_ = false;
    std::vector<bool> has_value_;
};

// A whole value as text (pretty: the document layout; compact: no white space outside strings).
[[nodiscard]] std::string json_to_string(const JsonValue& v, JsonStyle style = JsonStyle::pretty);

// ---------------------------------------------------------------------------------------------
// Building JsonValues the way a record writer writes text.

class JsonValueBuilder {
public:
    // Names the member under which the next begin_object/begin_list of an open object goes.
    void key(std::string_view k);
    void begin_object();
    void member(std::string_view k, JsonValue v);  // doubles: float class, non-finite as null
    void end_object();
    void begin_list();
    void element(JsonValue v);
    void end_list();
    // The finished value (the outermost object or list).
    [[nodiscard]] JsonValue take();

private:
    void add(JsonValue v, std::string k);
    std::vector<JsonValue> stack_;
    std::vector<std::string> keys_;
    std::optional<std::string> pending_key_;
    JsonValue done_;
};

using json_value_builder = JsonValueBuilder;

// A list value holding copies of the given values in order.
[[nodiscard]] JsonValue json_array_from_values_core(std::span<const JsonValue> values);
// A list of two numbers of the float class, each null when not finite.
[[nodiscard]] JsonValue json_pair_to_value(double a, double b);

}  // namespace core
