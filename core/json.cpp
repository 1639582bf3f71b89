/*
 * Reads JSON text into value trees or typed fields, with line and column in the errors, and writes
 * values back as text. JsonReader keeps one position in the text plus a stack of open containers:
 * callers open a container, ask for the next key or element and read the value before asking
 * again. BufferedValue trees keep positions and repeated keys for reads that are decided later;
 * the content functions then apply the typed rules to them. JsonObject keeps its members in a
 * list, with a key index once it grows. JsonWriter and JsonValueBuilder go the other way, each
 * with its own stack of open containers.
 */
#include "core/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>

namespace core {

namespace json_detail {

// Objects this small are searched by a scan; the index pays off only above it.
constexpr std::size_t index_threshold = 12;

// Flags of an open container in the reader.
constexpr std::uint8_t open_has_member = 1;
// Set for '{' and clear for '[', which is how skip_value knows whether next_key or next_element
// has to carry on in the innermost container.
constexpr std::uint8_t open_object = 2;

// Uses the writer's number form, so a message shows a whole float as `5.0` and it cannot be
// mistaken for an integer.
std::string describe_double(double d) {
    std::string s;
    json_append_double(s, d);
    return s;
}

}  // namespace json_detail

// ---------------------------------------------------------------------------------------------
// JsonObject

JsonObject::JsonObject(std::initializer_list<JsonMember> members) {
    // Goes through set, so a key listed twice keeps its first place and takes its last value.
    for (const auto& m : members) set(m.first, m.second);
}

JsonObject::JsonObject(const JsonObject& other) {
    // An object without members is copied as a null d_, whether or not the source had storage. The
    // other methods must therefore accept null as empty.
    if (!other.d_ || other.d_->members.empty()) return;
    d_ = std::make_unique<Data>();
    d_->members = other.d_->members;
    // The index maps keys to positions, and the copied list has the same positions, so it can be
    // copied without a rebuild.
    if (other.d_->index) d_->index = std::make_unique<Index>(*other.d_->index);
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
    // The copy is made in full before the move assignment replaces the old content, so a failed
    // allocation leaves this object as it was.
    if (this != &other) *this = JsonObject(other);
    return *this;
}

// Gives the member's position, by the index when there is one and by a scan otherwise. Both must
// agree, so code that moves, adds or removes members has to keep the index in step.
std::optional<std::size_t> JsonObject::index_of(std::string_view key) const noexcept {
    if (!d_) return std::nullopt;
    if (d_->index) {
        auto it = d_->index->find(key);
        if (it == d_->index->end()) return std::nullopt;
        return it->second;
    }
    const auto& members = d_->members;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key) return i;
    return std::nullopt;
}

// The pointer refers into the member list, so a later insert or remove can leave it dangling or
// aimed at another member.
const JsonValue* JsonObject::find(std::string_view key) const noexcept {
    auto i = index_of(key);
    return i ? &d_->members[*i].second : nullptr;
}

JsonValue* JsonObject::find(std::string_view key) noexcept {
    auto i = index_of(key);
    return i ? &d_->members[*i].second : nullptr;
}

// Drops the index first, so with 12 members or fewer none is left and index_of scans. It needs d_
// to be set.
void JsonObject::rebuild_index() {
    auto& index = d_->index;
    const auto& members = d_->members;
    index.reset();
    if (members.size() <= json_detail::index_threshold) return;
    index = std::make_unique<Index>();
    index->reserve(members.size() * 2);
    for (std::size_t i = 0; i < members.size(); ++i) index->emplace(members[i].first, i);
}

// An existing key keeps its place, gets the new value and returns the old one; a new key goes to
// the end and returns nothing. The readers use that result to notice a key given twice.
std::optional<JsonValue> JsonObject::insert(std::string key, JsonValue value) {
    if (auto i = index_of(key)) {
        JsonValue old = std::move(d_->members[*i].second);
        d_->members[*i].second = std::move(value);
        return old;
    }
    auto& all = members();
    all.emplace_back(std::move(key), std::move(value));
    // The new member is already in the list, so its position is size - 1. Without an index, the
    // thirteenth member is the one that triggers the first build, which covers all members at
    // once.
    if (d_->index) d_->index->emplace(all.back().first, all.size() - 1);
    else if (all.size() > json_detail::index_threshold) rebuild_index();
    return std::nullopt;
}

void JsonObject::set(std::string key, JsonValue value) { (void)insert(std::move(key), std::move(value)); }

// Fills the gap with the last member instead of shifting the rest, so the order changes: removing
// a from a, b, c, d leaves d, b, c. Code that needs the order kept cannot rely on it after a
// removal.
std::optional<JsonValue> JsonObject::remove(std::string_view key) {
    auto i = index_of(key);
    if (!i) return std::nullopt;
    auto& all = d_->members;
    auto& index = d_->index;
    JsonValue old = std::move(all[*i].second);
    const std::size_t last = all.size() - 1;
    // The test avoids moving the last member onto itself; it is simply popped below.
    if (*i != last) all[*i] = std::move(all[last]);
    all.pop_back();
    if (index) {
        if (all.size() <= json_detail::index_threshold) {
            index.reset();
        } else {
            auto it = index->find(key);
            index->erase(it);
            // The moved member now sits at *i, so its index entry must follow or lookups would
            // point past the end. When the last member was removed nothing moved, and all[*i]
            // would no longer exist.
            if (*i != last) (*index)[all[*i].first] = *i;
        }
    }
    return old;
}

// A missing key is added with a null value, so even a plain look changes the object; find does
// not. The reference is good until the member list next changes.
JsonValue& JsonObject::operator[](std::string_view key) {
    if (auto i = index_of(key)) return d_->members[*i].second;
    set(std::string(key), JsonValue());
    // The key was just found missing, so set has appended it and the last member is the new one.
    return d_->members.back().second;
}

void JsonObject::clear() noexcept { d_.reset(); }

// Members are compared in their stored order, so {"a":1,"b":2} and {"b":2,"a":1} are not equal.
bool operator==(const JsonObject& a, const JsonObject& b) {
    // Settles the cases where d_ may be null before the next line follows both pointers.
    if (a.empty() || b.empty()) return a.empty() == b.empty();
    return a.d_->members == b.d_->members;
}

// ---------------------------------------------------------------------------------------------
// JsonValue

JsonValue::JsonValue(JsonObject o) noexcept : v_(std::move(o)) {}

JsonValue::JsonValue(double d) noexcept {
    // JSON has no infinity or NaN, so for those v_ stays at its default and the value is null.
    if (std::isfinite(d)) v_ = d;
}

// Accepts the three number kinds and throws std::bad_variant_access on the rest. Integers beyond
// 2^53 may be rounded to the nearest double.
double JsonValue::as_double() const {
    switch (kind()) {
    case Kind::unsigned_int: return static_cast<double>(as_unsigned());
    case Kind::negative_int: return static_cast<double>(as_negative());
    case Kind::floating: return as_float();
    default: return std::get<double>(v_);  // throws: the caller broke the contract
    }
}

std::optional<double> JsonValue::if_double() const noexcept {
    if (!is_number()) return std::nullopt;
    switch (kind()) {
    case Kind::unsigned_int: return static_cast<double>(std::get<std::uint64_t>(v_));
    case Kind::negative_int: return static_cast<double>(std::get<std::int64_t>(v_));
    // Non-numbers have returned already, so what is left here is a double and the get cannot
    // throw, which the noexcept depends on.
    default: return std::get<double>(v_);
    }
}

std::optional<bool> JsonValue::if_bool() const noexcept {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Errors

std::string json_error_at(std::string_view message, JsonPos pos) {
    if (pos.line == 0) return std::string(message);
    return fmt::format("{} at line {} column {}", message, pos.line, pos.column);
}

namespace json_detail {

// Escaping as in JSON keeps control characters and line breaks of the input out of the message.
std::string quote_for_message(std::string_view s) {
    std::string out;
    json_append_string(out, s);
    return out;
}

std::string describe(const BufferedValue& v) {
    const auto& st = v.storage();
    switch (v.kind()) {
    case BufferedValue::Kind::null: return "null";
    case BufferedValue::Kind::boolean: return std::get<bool>(st) ? "boolean `true`" : "boolean `false`";
    case BufferedValue::Kind::unsigned_int: return fmt::format("integer `{}`", std::get<std::uint64_t>(st));
    case BufferedValue::Kind::negative_int: return fmt::format("integer `{}`", std::get<std::int64_t>(st));
    case BufferedValue::Kind::floating:
        return fmt::format("floating point `{}`", describe_double(std::get<double>(st)));
    case BufferedValue::Kind::string: return "string " + quote_for_message(std::get<std::string>(st));
    case BufferedValue::Kind::list: return "sequence";
    case BufferedValue::Kind::entries: return "map";
    }
    return "value";
}

std::string describe(const JsonValue& v) {
    switch (v.kind()) {
    case JsonValue::Kind::null: return "null";
    case JsonValue::Kind::boolean: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::unsigned_int: return fmt::format("integer `{}`", v.as_unsigned());
    case JsonValue::Kind::negative_int: return fmt::format("integer `{}`", v.as_negative());
    case JsonValue::Kind::floating: return fmt::format("floating point `{}`", describe_double(v.as_float()));
    case JsonValue::Kind::string: return "string " + quote_for_message(v.as_string());
    case JsonValue::Kind::array: return "sequence";
    case JsonValue::Kind::object: return "map";
    }
    return "value";
}

}  // namespace json_detail

std::string json_invalid_type(const BufferedValue& found, std::string_view expecting) {
    return json_error_at(fmt::format("invalid type: {}, expected {}", json_detail::describe(found), expecting),
                         found.pos());
}

// A JsonValue carries no position, so this form of the message ends without line and column.
std::string json_invalid_type(const JsonValue& found, std::string_view expecting) {
    return fmt::format("invalid type: {}, expected {}", json_detail::describe(found), expecting);
}

// For input of the right kind but outside the allowed range, such as -1 where an unsigned number
// is wanted. A wrong kind goes to json_invalid_type.
std::string json_invalid_value(const BufferedValue& found, std::string_view expecting) {
    return json_error_at(fmt::format("invalid value: {}, expected {}", json_detail::describe(found), expecting),
                         found.pos());
}

std::string json_missing_field(std::string_view key, JsonPos pos) {
    return json_error_at(fmt::format("missing field `{}`", key), pos);
}

std::string json_duplicate_field(std::string_view key, JsonPos pos) {
    return json_error_at(fmt::format("duplicate field `{}`", key), pos);
}

std::string json_unknown_variant(std::string_view name, std::span<const std::string_view> names, JsonPos pos) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Two names read "expected `a` or `b`", three read "expected one of `a`, `b`, `c`", and a
        // single one stands alone.
        if (i > 0) list += (i + 1 == names.size() && names.size() == 2) ? " or " : ", ";
        list += fmt::format("`{}`", names[i]);
    }
    std::string msg = names.empty() ? fmt::format("unknown variant `{}`, there are no variants", name)
                                    : fmt::format("unknown variant `{}`, expected {}{}", name,
                                                  names.size() > 2 ? "one of " : "", list);
    return json_error_at(msg, pos);
}

std::string json_invalid_length(std::size_t length, std::string_view expecting, JsonPos pos) {
    return json_error_at(fmt::format("invalid length {}, expected {}", length, expecting), pos);
}

// ---------------------------------------------------------------------------------------------
// Buffered values

namespace json_detail {
// Counts per thread how often a read met input in another form or a repeated key. Nothing here
// sets the counts back, so one read's share is the difference between two read_marks snapshots
// taken on the same thread.
thread_local ReadMarks marks_made{};
}  // namespace json_detail

void mark_read(ReadMark mark) noexcept { ++json_detail::marks_made[static_cast<std::size_t>(mark)]; }

ReadMarks read_marks() noexcept { return json_detail::marks_made; }

// Rebuilds the tree recursively and drops the positions. No branch makes an error of its own;
// failures would come up from nested calls.
JsonResult<JsonValue> json_value_from_content(const BufferedValue& content) {
    const auto& st = content.storage();
    switch (content.kind()) {
    case BufferedValue::Kind::null: return JsonValue();
    case BufferedValue::Kind::boolean: return JsonValue(std::get<bool>(st));
    case BufferedValue::Kind::unsigned_int: return JsonValue(std::get<std::uint64_t>(st));
    case BufferedValue::Kind::negative_int: return JsonValue(std::get<std::int64_t>(st));
    case BufferedValue::Kind::floating: return JsonValue(std::get<double>(st));
    case BufferedValue::Kind::string: return JsonValue(std::get<std::string>(st));
    case BufferedValue::Kind::list: {
        const auto& list = std::get<BufferedList>(st);
        JsonArray out;
        out.reserve(list.size());
        for (const auto& e : list) {
            auto v = json_value_from_content(e);
            if (!v) return std::unexpected(std::move(v.error()));
            out.push_back(std::move(*v));
        }
        return JsonValue(std::move(out));
    }
    case BufferedValue::Kind::entries: {
        const auto& entries = std::get<BufferedEntries>(st);
        JsonObject out;
        out.reserve(entries.size());
        for (const auto& [k, e] : entries) {
            auto v = json_value_from_content(e);
            if (!v) return std::unexpected(std::move(v.error()));
            // The buffered entries still hold repeated keys. Here they collapse: the later value
            // wins in the first one's place, and the repeat is counted.
            if (out.insert(k, std::move(*v))) mark_read(ReadMark::given_twice);
        }
        return JsonValue(std::move(out));
    }
    }
    return JsonValue();
}

// Takes the keys out of entries by moving them, which is why the list is cleared at the end rather
// than left with hollow keys. A repeated key is treated as in json_value_from_content.
JsonResult<JsonObject> collect_extra_fields(BufferedEntries&& entries) {
    JsonObject out;
    out.reserve(entries.size());
    for (auto& [k, e] : entries) {
        auto v = json_value_from_content(e);
        if (!v) return std::unexpected(std::move(v.error()));
        if (out.insert(std::move(k), std::move(*v))) mark_read(ReadMark::given_twice);
    }
    entries.clear();
    return out;
}

// The positions are left at zero, so errors from reading this content later name no line or
// column.
BufferedValue content_from_value(const JsonValue& value) {
    using S = BufferedValue::Storage;
    switch (value.kind()) {
    case JsonValue::Kind::null: return {};
    case JsonValue::Kind::boolean: return {S(value.as_bool()), {}};
    case JsonValue::Kind::unsigned_int: return {S(value.as_unsigned()), {}};
    case JsonValue::Kind::negative_int: return {S(value.as_negative()), {}};
    case JsonValue::Kind::floating: return {S(value.as_float()), {}};
    case JsonValue::Kind::string: return {S(value.as_string()), {}};
    case JsonValue::Kind::array: {
        BufferedList list;
        list.reserve(value.as_array().size());
        for (const auto& e : value.as_array()) list.push_back(content_from_value(e));
        return {S(std::move(list)), {}};
    }
    case JsonValue::Kind::object: {
        BufferedEntries entries;
        entries.reserve(value.as_object().size());
        for (const auto& [k, e] : value.as_object()) entries.emplace_back(k, content_from_value(e));
        return {S(std::move(entries)), {}};
    }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Typed reads of buffered values

JsonResult<std::string> content_string(const BufferedValue& v) {
    if (auto* s = v.if_string()) return *s;
    return std::unexpected(json_invalid_type(v, json_expect_string));
}

// Whole numbers are accepted as well, so 5 and 5.0 both give 5.0.
JsonResult<double> content_double(const BufferedValue& v) {
    const auto& st = v.storage();
    switch (v.kind()) {
    case BufferedValue::Kind::unsigned_int: return static_cast<double>(std::get<std::uint64_t>(st));
    case BufferedValue::Kind::negative_int: return static_cast<double>(std::get<std::int64_t>(st));
    case BufferedValue::Kind::floating: return std::get<double>(st);
    default: return std::unexpected(json_invalid_type(v, json_expect_double));
    }
}

namespace json_detail {

// Shared range check of the unsigned reads. A negative integer or one above max is an invalid
// value, whereas a float is an invalid type even when whole, so 5.0 is refused. "-0" is refused as
// well, since parse_number makes it a float.
JsonResult<std::uint64_t> content_unsigned(const BufferedValue& v, std::uint64_t max, std::string_view expecting) {
    const auto& st = v.storage();
    switch (v.kind()) {
    case BufferedValue::Kind::unsigned_int: {
        auto u = std::get<std::uint64_t>(st);
        if (u > max) return std::unexpected(json_invalid_value(v, expecting));
        return u;
    }
    case BufferedValue::Kind::negative_int: return std::unexpected(json_invalid_value(v, expecting));
    default: return std::unexpected(json_invalid_type(v, expecting));
    }
}

}  // namespace json_detail

JsonResult<std::uint32_t> content_u32(const BufferedValue& v) {
    auto u = json_detail::content_unsigned(v, std::numeric_limits<std::uint32_t>::max(), json_expect_u32);
    if (!u) return std::unexpected(std::move(u.error()));
    // The value was checked against the 32-bit maximum above, so the cast loses nothing.
    return static_cast<std::uint32_t>(*u);
}

JsonResult<std::uint64_t> content_u64(const BufferedValue& v) {
    return json_detail::content_unsigned(v, std::numeric_limits<std::uint64_t>::max(), json_expect_u64);
}

JsonResult<bool> content_bool(const BufferedValue& v) {
    if (auto* b = std::get_if<bool>(&v.storage())) return *b;
    return std::unexpected(json_invalid_type(v, json_expect_bool));
}

namespace json_detail {

// Keeps two layers apart: a null gives a successful result holding an empty optional, while a bad
// value gives an error. read is called for non-null values only.
template <class T, class F>
JsonResult<std::optional<T>> content_optional(const BufferedValue& v, F read) {
    if (v.is_null()) return std::optional<T>();
    auto r = read(v);
    if (!r) return std::unexpected(std::move(r.error()));
    return std::optional<T>(std::move(*r));
}

}  // namespace json_detail

JsonResult<std::optional<std::string>> content_opt_string(const BufferedValue& v) {
    return json_detail::content_optional<std::string>(v, content_string);
}
JsonResult<std::optional<double>> content_opt_double(const BufferedValue& v) {
    return json_detail::content_optional<double>(v, content_double);
}
JsonResult<std::optional<bool>> content_opt_bool(const BufferedValue& v) {
    return json_detail::content_optional<bool>(v, content_bool);
}

JsonResult<double> content_double_or_null(const BufferedValue& v, double fallback) {
    if (v.is_null()) {
        // Counted so that a caller can tell that the text did not hold a plain number there.
        mark_read(ReadMark::other_form);
        return fallback;
    }
    return content_double(v);
}

// Takes "name" or a map with one key, {"name": null}; with allow_empty_payload also {"name": {}}.
// The map form is counted as another form once it has passed its checks.
JsonResult<std::string> content_enum_name(const BufferedValue& v, bool allow_empty_payload) {
    if (auto* s = v.if_string()) return *s;
    if (auto* entries = v.if_entries()) {
        // Repeated keys are separate entries, so {"a":null,"a":null} has size 2 and is refused.
        if (entries->size() != 1)
            return std::unexpected(json_invalid_length(entries->size(), "map with a single key", v.pos()));
        const auto& [name, payload] = entries->front();
        const bool empty_object = payload.if_entries() && payload.if_entries()->empty();
        if (!payload.is_null() && !(allow_empty_payload && empty_object))
            return std::unexpected(json_invalid_type(payload, "unit variant"));
        mark_read(ReadMark::other_form);
        return name;
    }
    return std::unexpected(json_invalid_type(v, json_expect_variant));
}

// Returns the position in names, so the order of that list is what gives the number its meaning to
// the caller.
JsonResult<std::size_t> content_enum(const BufferedValue& v, std::span<const std::string_view> names,
                                     bool allow_empty_payload) {
    auto name = content_enum_name(v, allow_empty_payload);
    if (!name) return std::unexpected(std::move(name.error()));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *name) return i;
    JsonPos pos = v.pos();
    // For the map form the error points at the payload behind the key instead of the opening
    // brace.
    if (auto* entries = v.if_entries(); entries && !entries->empty()) pos = entries->front().second.pos();
    return std::unexpected(json_unknown_variant(*name, names, pos));
}

// ---------------------------------------------------------------------------------------------
// JsonReader

JsonReader JsonReader::members_of(std::string_view text, int depth) {
    JsonReader r(text, depth);
    r.open_.push_back(json_detail::open_object);
    return r;
}

// Both numbers count from 1, and the column counts bytes, so a character of several bytes moves it
// by more than one.
JsonPos JsonReader::pos() const noexcept {
    return {static_cast<std::uint32_t>(line_), static_cast<std::uint32_t>(off_ - line_start_ + 1)};
}

void JsonReader::skip_ws() noexcept {
    const std::size_t n = text_.size();
    const char* p = text_.data();
    while (off_ < n) {
        const char c = p[off_];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++off_;
        } else if (c == '\n') {
            ++off_;
            ++line_;
            line_start_ = off_;
            // Pretty text indents every line: pass the blanks eight at a time.
            constexpr std::uint64_t blanks = 0x2020202020202020ull;
            while (off_ + 8 <= n) {
                std::uint64_t w;
                // memcpy allows a load from an offset that is not aligned. The eight bytes
                // compared are all equal, so byte order plays no part; a shorter rest goes through
                // the outer loop.
                std::memcpy(&w, p + off_, 8);
                if (w != blanks) break;
                off_ += 8;
            }
        } else {
            break;
        }
    }
}

// Skips white space and judges by the first byte without taking it, leaving off_ at the value's
// start as the parse methods need. The token is a guess until then: "nul" is reported as null here
// and fails when the word is read.
JsonToken JsonReader::peek() {
    skip_ws();
    if (off_ >= text_.size()) return JsonToken::end;
    switch (text_[off_]) {
    case '{': return JsonToken::object;
    case '[': return JsonToken::array;
    case '"': return JsonToken::string;
    case 't': return JsonToken::true_;
    case 'f': return JsonToken::false_;
    case 'n': return JsonToken::null;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return JsonToken::number;
    default: return JsonToken::invalid;
    }
}

std::string JsonReader::unexpected_here() const {
    if (off_ >= text_.size()) return error("EOF while parsing a value");
    return error("expected value");
}

// To be called after the outermost value. Without it "1 2" would be accepted as 1.
JsonResult<void> JsonReader::finish() {
    skip_ws();
    if (off_ < text_.size()) return std::unexpected(error("trailing characters"));
    return {};
}

// Needs off_ at the '{' or '['. The limit bounds the recursion of read_value and read_content and
// thus their use of the call stack. depth_ and open_ grow together here and shrink together in
// next_key and next_element.
JsonResult<void> JsonReader::enter() {
    if (depth_ >= json_max_depth) return std::unexpected(error("recursion limit exceeded"));
    ++depth_;
    open_.push_back(text_[off_] == '{' ? json_detail::open_object : std::uint8_t{0});
    ++off_;
    return {};
}

JsonResult<void> JsonReader::begin_object(std::string_view expecting) {
    auto t = peek();
    if (t != JsonToken::object) {
        // Missing or malformed text is a syntax error; a well-formed value of another kind is
        // described in an invalid type message.
        if (t == JsonToken::end || t == JsonToken::invalid) return std::unexpected(unexpected_here());
        return std::unexpected(invalid_type_here(expecting));
    }
    return enter();
}

JsonResult<void> JsonReader::begin_array(std::string_view expecting) {
    auto t = peek();
    if (t != JsonToken::array) {
        if (t == JsonToken::end || t == JsonToken::invalid) return std::unexpected(unexpected_here());
        return std::unexpected(invalid_type_here(expecting));
    }
    return enter();
}

// Gives the key and leaves the reader after the colon, or gives an empty optional once the '}' has
// been taken. The view may point into key_scratch_, which a later key or skipped string
// overwrites, so it must be copied if it is needed after the value is read.
JsonResult<std::optional<std::string_view>> JsonReader::next_key() {
    skip_ws();
    if (off_ >= text_.size()) return std::unexpected(error("EOF while parsing an object"));
    char c = text_[off_];
    if (c == '}') {
        ++off_;
        --depth_;
        open_.pop_back();
        return std::optional<std::string_view>();
    }
    // Before the first member no comma may stand; after it one is required. That separates
    // {"a":1,"b":2} from {"a":1 "b":2}.
    if (open_.back() & json_detail::open_has_member) {
        if (c != ',') return std::unexpected(error("expected `,` or `}`"));
        ++off_;
        skip_ws();
        if (off_ >= text_.size()) return std::unexpected(error("EOF while parsing a value"));
        c = text_[off_];
        // A comma has just been taken, so a '}' here is the case {"a":1,}, which JSON does not
        // allow.
        if (c == '}') return std::unexpected(error("trailing comma"));
    }
    if (c != '"') return std::unexpected(error("key must be a string"));
    // Kept because pos() has moved beyond the key by the time a caller could complain about it.
    key_pos_ = pos();
    auto key = parse_key();
    if (!key) return std::unexpected(std::move(key.error()));
    skip_ws();
    if (off_ >= text_.size()) return std::unexpected(error("EOF while parsing an object"));
    if (text_[off_] != ':') return std::unexpected(error("expected `:`"));
    ++off_;
    open_.back() |= json_detail::open_has_member;
    return std::optional<std::string_view>(*key);
}

// True means that a value should follow, and the caller must read it before asking again. Whether
// one is there is left to that read: "[,1]" gets true here and then fails with "expected value".
JsonResult<bool> JsonReader::next_element() {
    skip_ws();
    if (off_ >= text_.size()) return std::unexpected(error("EOF while parsing a list"));
    char c = text_[off_];
    if (c == ']') {
        ++off_;
        --depth_;
        open_.pop_back();
        return false;
    }
    if (open_.back() & json_detail::open_has_member) {
        if (c != ',') return std::unexpected(error("expected `,` or `]`"));
        ++off_;
        skip_ws();
        // If the text ends after the comma this still returns true, and the value's read then
        // reports the end of the input.
        if (off_ < text_.size() && text_[off_] == ']') return std::unexpected(error("trailing comma"));
    }
    open_.back() |= json_detail::open_has_member;
    return true;
}

// Takes the word null or leaves the reader at the start of the value, so the caller can try
// another read. It reports no error itself.
bool JsonReader::take_null() {
    if (peek() == JsonToken::null && text_.substr(off_, 4) == "null") {
        off_ += 4;
        return true;
    }
    return false;
}

// Needs off_ at the word's first byte. For "trux" it moves three bytes and reports the x, while
// "tru" at the end of the text reports the end. What follows the word is not checked: in "truex"
// the next separator or finish refuses the x.
JsonResult<void> JsonReader::expect_literal(std::string_view word) {
    if (text_.substr(off_, word.size()) == word) {
        off_ += word.size();
        return {};
    }
    // Point at the first byte that differs.
    std::size_t i = 0;
    while (off_ + i < text_.size() && i < word.size() && text_[off_ + i] == word[i]) ++i;
    off_ += i;
    if (off_ >= text_.size()) return std::unexpected(error("EOF while parsing a value"));
    return std::unexpected(error("expected ident"));
}

namespace json_detail {

int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spreads the code point over one to four bytes, six bits in each one after the lead. U+20AC
// becomes E2 82 AC. Surrogates are refused or joined by the caller, so cp is a real code point.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at s[i] (non-ASCII lead), or 0 when it is not valid.
std::size_t utf8_sequence(std::string_view s, std::size_t i) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Checks the bound before the byte, so a sequence cut off by the end of the text counts as
    // invalid and is not read beyond it.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    // Starts at C2 because C0 and C1 could only be overlong forms of ASCII. A stray continuation
    // byte, 80 to BF, fits no range and gives 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
        if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // F0 followed by less than 90 would be an overlong form, and F4 followed by 90 or more
        // lies beyond U+10FFFF.
        if (b0 == 0xF0 && b1 < 0x90) return 0;
        if (b0 == 0xF4 && b1 >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace json_detail

// At the opening quote. Appends the decoded text to `out`.
JsonResult<void> JsonReader::parse_string_into(std::string& out) {
    ++off_;
    const std::size_t n = text_.size();
    // Start of the bytes read but not yet copied. They are appended in one piece at an escape or
    // at the closing quote, so plain text is not copied byte by byte.
    std::size_t run = off_;
    while (true) {
        // Fast scan over plain ASCII.
        while (off_ < n) {
            auto c = static_cast<unsigned char>(text_[off_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++off_;
        }
        if (off_ >= n) return std::unexpected(error("EOF while parsing a string"));
        auto c = static_cast<unsigned char>(text_[off_]);
        if (c == '"') {
            out.append(text_.data() + run, off_ - run);
            ++off_;
            return {};
        }
        if (c >= 0x80) {
            std::size_t len = json_detail::utf8_sequence(text_, off_);
            if (len == 0) return std::unexpected(error("invalid unicode code point"));
            // The checked bytes stay part of the run and are copied with it unchanged.
            off_ += len;
            continue;
        }
        if (c < 0x20) return std::unexpected(error("control character (\\u0000-\\u001F) found while parsing a string"));
        // Backslash.
        out.append(text_.data() + run, off_ - run);
        ++off_;
        if (off_ >= n) return std::unexpected(error("EOF while parsing a string"));
        char e = text_[off_];
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto hex4 = [&](std::size_t at) -> std::int32_t {
                // Two failures are told apart: -2 when fewer than four bytes are left, -1 when one
                // of them is not a hex digit.
                if (at + 4 > n) return -2;
                std::int32_t v = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    int d = json_detail::hex_digit(text_[at + k]);
                    if (d < 0) return -1;
                    v = v * 16 + d;
                }
                return v;
            };
            std::int32_t u = hex4(off_ + 1);
            if (u == -2) {
                // Moves to the end so that the error names the place where the text stops.
                off_ = n;
                return std::unexpected(error("EOF while parsing a string"));
            }
            if (u < 0) return std::unexpected(error("invalid escape"));
            // off_ was at the 'u' and now stands on the last hex digit; the step after the switch
            // passes it, as it does for one-letter escapes.
            off_ += 4;
            std::uint32_t cp = static_cast<std::uint32_t>(u);
            if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (off_ + 2 >= n || text_[off_ + 1] != '\\' || text_[off_ + 2] != 'u')
                    return std::unexpected(error("unexpected end of hex escape"));
                std::int32_t lo = hex4(off_ + 3);
                if (lo == -2) {
                    off_ = n;
                    return std::unexpected(error("EOF while parsing a string"));
                }
                if (lo < 0) return std::unexpected(error("invalid escape"));
                if (lo < 0xDC00 || lo > 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
                off_ += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(lo) - 0xDC00);
            }
            json_detail::append_utf8(out, cp);
            break;
        }
        default: return std::unexpected(error("invalid escape"));
        }
        ++off_;
        run = off_;
    }
}

JsonResult<std::string_view> JsonReader::parse_key() {
    // Keys without escapes are handed out as views into the text.
    const std::size_t start = off_ + 1;
    std::size_t i = start;
    const std::size_t n = text_.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text_[i]);
        if (c == '"') {
            off_ = i + 1;
            return text_.substr(start, i - start);
        }
        // Escapes, control characters and non-ASCII bytes need decoding or checking, so such keys
        // leave the fast path.
        if (c == '\\' || c < 0x20 || c >= 0x80) break;
        ++i;
    }
    // off_ has not moved yet, so parse_string_into starts again at the opening quote. The result
    // lives in key_scratch_ and lasts until that buffer is used again.
    key_scratch_.clear();
    auto r = parse_string_into(key_scratch_);
    if (!r) return std::unexpected(std::move(r.error()));
    return std::string_view(key_scratch_);
}

// At the first byte of a number. `check_range`: a float beyond the double range fails.
JsonResult<BufferedValue> JsonReader::parse_number(bool check_range) {
    using S = BufferedValue::Storage;
    // Taken before the scan, so the value and the range error carry the number's first byte.
    // Grammar errors set off_ to the byte where the number goes wrong.
    const JsonPos at = pos();
    const std::size_t start = off_;
    const std::size_t n = text_.size();
    std::size_t i = off_;
    bool negative = false;
    if (text_[i] == '-') {
        negative = true;
        ++i;
    }
    auto is_digit = [&](std::size_t k) { return k < n && text_[k] >= '0' && text_[k] <= '9'; };
    if (!is_digit(i)) {
        off_ = i;
        if (i >= n) return std::unexpected(error("EOF while parsing a value"));
        return std::unexpected(error("invalid number"));
    }
    const std::size_t int_start = i;
    if (text_[i] == '0') {
        ++i;
        // JSON allows no leading zeros: "01" is refused at its second digit. "0", "0.5" and "0e1"
        // go on.
        if (is_digit(i)) {
            off_ = i;
            return std::unexpected(error("invalid number"));
        }
    } else {
        while (is_digit(i)) ++i;
    }
    const std::size_t int_end = i;
    bool is_float = false;
    // Both start out equal, so without a fraction the search for its first digit further down has
    // nothing to go through.
    std::size_t frac_start = i, frac_end = i;
    if (i < n && text_[i] == '.') {
        is_float = true;
        ++i;
        if (!is_digit(i)) {
            off_ = i;
            if (i >= n) return std::unexpected(error("EOF while parsing a value"));
            return std::unexpected(error("invalid number"));
        }
        frac_start = i;
        while (is_digit(i)) ++i;
        frac_end = i;
    }
    std::int64_t exp10 = 0;
    if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
        is_float = true;
        ++i;
        bool exp_neg = false;
        if (i < n && (text_[i] == '+' || text_[i] == '-')) {
            exp_neg = text_[i] == '-';
            ++i;
        }
        if (!is_digit(i)) {
            off_ = i;
            if (i >= n) return std::unexpected(error("EOF while parsing a value"));
            return std::unexpected(error("invalid number"));
        }
        while (is_digit(i)) {
            // Stops adding digits once the exponent reaches a billion, so a long run of them
            // cannot overflow; the remaining digits are still consumed.
            if (exp10 < 1'000'000'000) exp10 = exp10 * 10 + (text_[i] - '0');
            ++i;
        }
        if (exp_neg) exp10 = -exp10;
    }
    off_ = i;
    const char* first = text_.data() + start;
    const char* last = text_.data() + i;
    if (!is_float) {
        if (!negative) {
            std::uint64_t u = 0;
            auto r = std::from_chars(first, last, u);
            // Integers without a sign go to 64-bit unsigned first, so 18446744073709551615 stays
            // exact. One more does not fit and is read as a double below.
            if (r.ec == std::errc()) return BufferedValue(S(u), at);
        } else if (int_end - int_start == 1 && text_[int_start] == '0') {
            // An integer zero has no sign, so "-0" becomes the double -0.0 to keep it.
            return BufferedValue(S(-0.0), at);
        } else {
            std::int64_t s = 0;
            auto r = std::from_chars(first, last, s);
            if (r.ec == std::errc()) return BufferedValue(S(s), at);
        }
        // Integers beyond 64 bits are floats.
    }
    double d = 0;
    auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc::result_out_of_range) {
        // The reader reports both ends of the range the same way; tell them apart by the decimal
        // exponent of the first significant digit.
        std::int64_t lead = 0;
        bool found = false;
        for (std::size_t k = int_start; k < int_end && !found; ++k)
            if (text_[k] != '0') {
                // Power of ten of the first nonzero digit: in "123e400" the 1 gives 2, and 2 + 400
                // is above 0, so the number is too large. In "0.001e-400" the fraction gives -3,
                // and -403 means too small.
                lead = static_cast<std::int64_t>(int_end - k) - 1;
                found = true;
            }
        for (std::size_t k = frac_start; k < frac_end && !found; ++k)
            if (text_[k] != '0') {
                lead = -static_cast<std::int64_t>(k - frac_start) - 1;
                found = true;
            }
        if (found && lead + exp10 > 0) {
            // read_content asks for the check, so 1e999 is an error there. skip_value does not,
            // and passes over the same number.
            if (check_range) return std::unexpected(json_error_at("number out of range", at));
            d = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        } else {
            // Too small for a double is not an error: the value becomes zero and keeps its sign.
            d = negative ? -0.0 : 0.0;
        }
    } else if (r.ec != std::errc()) {
        return std::unexpected(json_error_at("invalid number", at));
    }
    return BufferedValue(S(d), at);
}

// Reads the whole value to name it in the message, so a syntax error inside that value is returned
// instead.
std::string JsonReader::invalid_type_here(std::string_view expecting) {
    auto t = peek();
    if (t == JsonToken::end || t == JsonToken::invalid) return unexpected_here();
    const std::size_t save_off = off_, save_line = line_, save_start = line_start_;
    const int save_depth = depth_;
    const std::size_t save_stack = open_.size();
    auto v = read_content();
    // Describe the value but leave the reader where the value starts; the read ends anyway.
    std::string out = v ? json_invalid_type(*v, expecting) : v.error();
    off_ = save_off;
    line_ = save_line;
    line_start_ = save_start;
    depth_ = save_depth;
    // A read that fails midway leaves its containers open, so the stack is cut back to match the
    // restored depth_.
    open_.resize(save_stack);
    return out;
}

JsonResult<std::string> JsonReader::read_string() {
    if (peek() != JsonToken::string) return std::unexpected(invalid_type_here(json_expect_string));
    std::string out;
    auto r = parse_string_into(out);
    if (!r) return std::unexpected(std::move(r.error()));
    return out;
}

// Integers pass as well, because content_double converts the three number kinds. A number beyond
// the double range is an error.
JsonResult<double> JsonReader::read_double() {
    if (peek() != JsonToken::number) return std::unexpected(invalid_type_here(json_expect_double));
    auto v = parse_number(true);
    if (!v) return std::unexpected(std::move(v.error()));
    return content_double(*v);
}

JsonResult<double> JsonReader::read_double_or_null(double fallback) {
    if (take_null()) {
        mark_read(ReadMark::other_form);
        return fallback;
    }
    return read_double();
}

JsonResult<std::uint32_t> JsonReader::read_u32() {
    // Looks at the token first so that a string or object gets an invalid type message. Range and
    // kind are then judged by content_u32: -1 is an invalid value and 1.5 an invalid type.
    if (peek() != JsonToken::number) return std::unexpected(invalid_type_here(json_expect_u32));
    auto v = parse_number(true);
    if (!v) return std::unexpected(std::move(v.error()));
    return content_u32(*v);
}

JsonResult<std::uint64_t> JsonReader::read_u64() {
    if (peek() != JsonToken::number) return std::unexpected(invalid_type_here(json_expect_u64));
    auto v = parse_number(true);
    if (!v) return std::unexpected(std::move(v.error()));
    return content_u64(*v);
}

JsonResult<bool> JsonReader::read_bool() {
    auto t = peek();
    if (t == JsonToken::true_ || t == JsonToken::false_) {
        auto r = expect_literal(t == JsonToken::true_ ? "true" : "false");
        if (!r) return std::unexpected(std::move(r.error()));
        // t was taken before the word was consumed; the reader now stands behind it, so asking
        // again would look at the next token.
        return t == JsonToken::true_;
    }
    return std::unexpected(invalid_type_here(json_expect_bool));
}

// Takes "name" or {"name": null} straight from the text. Unlike content_enum_name it has no option
// for an empty map as payload.
JsonResult<std::string> JsonReader::read_enum_name() {
    auto t = peek();
    if (t == JsonToken::string) return read_string();
    if (t != JsonToken::object) return std::unexpected(invalid_type_here(json_expect_variant));
    const JsonPos at = pos();
    if (auto r = begin_object(json_expect_variant); !r) return std::unexpected(std::move(r.error()));
    auto k = next_key();
    if (!k) return std::unexpected(std::move(k.error()));
    if (!*k) return std::unexpected(json_invalid_length(0, "map with a single key", at));
    // Copied because the next next_key call may overwrite the buffer that the view points to.
    std::string name(**k);
    if (!take_null()) return std::unexpected(invalid_type_here("unit variant"));
    auto k2 = next_key();
    if (!k2) return std::unexpected(std::move(k2.error()));
    // Stops at the second key, so the message says length 2 however many follow.
    if (*k2) return std::unexpected(json_invalid_length(2, "map with a single key", at));
    mark_read(ReadMark::other_form);
    return name;
}

JsonResult<std::size_t> JsonReader::read_enum(std::span<const std::string_view> names) {
    (void)peek();
    const JsonPos at = pos();
    auto name = read_enum_name();
    if (!name) return std::unexpected(std::move(name.error()));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *name) return i;
    return std::unexpected(json_unknown_variant(*name, names, at));
}

// Keeps what a JsonValue loses: the position of every value and each repeated key. That allows the
// typed content reads to report places and duplicates afterwards.
JsonResult<BufferedValue> JsonReader::read_content() {
    using S = BufferedValue::Storage;
    const auto t = peek();
    const JsonPos at = pos();
    switch (t) {
    case JsonToken::null: {
        if (auto r = expect_literal("null"); !r) return std::unexpected(std::move(r.error()));
        return BufferedValue(S(), at);
    }
    case JsonToken::true_:
    case JsonToken::false_: {
        auto b = read_bool();
        if (!b) return std::unexpected(std::move(b.error()));
        return BufferedValue(S(*b), at);
    }
    case JsonToken::number: return parse_number(true);
    case JsonToken::string: {
        std::string s;
        if (auto r = parse_string_into(s); !r) return std::unexpected(std::move(r.error()));
        return BufferedValue(S(std::move(s)), at);
    }
    case JsonToken::array: {
        if (auto r = enter(); !r) return std::unexpected(std::move(r.error()));
        BufferedList list;
        list.reserve(4);
        while (true) {
            auto more = next_element();
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            auto e = read_content();
            if (!e) return std::unexpected(std::move(e.error()));
            list.push_back(std::move(*e));
        }
        return BufferedValue(S(std::move(list)), at);
    }
    case JsonToken::object: {
        if (auto r = enter(); !r) return std::unexpected(std::move(r.error()));
        BufferedEntries entries;
        entries.reserve(4);
        while (true) {
            auto k = next_key();
            if (!k) return std::unexpected(std::move(k.error()));
            if (!*k) break;
            // Copied before the value is read: a nested key with an escape would overwrite
            // key_scratch_ and with it this key.
            std::string key(**k);
            auto e = read_content();
            if (!e) return std::unexpected(std::move(e.error()));
            entries.emplace_back(std::move(key), std::move(*e));
        }
        return BufferedValue(S(std::move(entries)), at);
    }
    case JsonToken::end:
    case JsonToken::invalid: break;
    }
    return std::unexpected(unexpected_here());
}

// Builds arrays and objects directly, without a buffered tree in between; scalars take the way
// through read_content. For a repeated key the last value wins and the repeat is counted.
JsonResult<JsonValue> JsonReader::read_value() {
    const auto t = peek();
    switch (t) {
    case JsonToken::array: {
        if (auto r = enter(); !r) return std::unexpected(std::move(r.error()));
        JsonArray list;
        while (true) {
            auto more = next_element();
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            auto e = read_value();
            if (!e) return std::unexpected(std::move(e.error()));
            list.push_back(std::move(*e));
        }
        return JsonValue(std::move(list));
    }
    case JsonToken::object: {
        if (auto r = enter(); !r) return std::unexpected(std::move(r.error()));
        JsonObject obj;
        while (true) {
            auto k = next_key();
            if (!k) return std::unexpected(std::move(k.error()));
            if (!*k) break;
            std::string key(**k);
            auto e = read_value();
            if (!e) return std::unexpected(std::move(e.error()));
            if (obj.insert(std::move(key), std::move(*e))) mark_read(ReadMark::given_twice);
        }
        return JsonValue(std::move(obj));
    }
    default: {
        auto c = read_content();
        if (!c) return std::unexpected(std::move(c.error()));
        return json_value_from_content(*c);
    }
    }
}

// Checks the syntax of a value without building it. Nesting is still bounded by enter, but
// repeated keys are not noticed.
JsonResult<void> JsonReader::skip_value() {
    // Iterative: the nesting is tracked by the reader's own container stack.
    const int base = depth_;
    do {
        const auto t = peek();
        switch (t) {
        case JsonToken::null:
        case JsonToken::true_:
        case JsonToken::false_: {
            const std::string_view word = t == JsonToken::null ? "null" : t == JsonToken::true_ ? "true" : "false";
            if (auto r = expect_literal(word); !r) return r;
            break;
        }
        case JsonToken::number: {
            // No value is kept, so a float outside the double range does not stop the skip.
            auto v = parse_number(false);
            if (!v) return std::unexpected(std::move(v.error()));
            break;
        }
        case JsonToken::string: {
            // The string is decoded to check its escapes and UTF-8. This overwrites key_scratch_,
            // so a key view from next_key may be gone after a skip.
            key_scratch_.clear();
            if (auto r = parse_string_into(key_scratch_); !r) return r;
            break;
        }
        case JsonToken::array:
        case JsonToken::object:
            if (auto r = enter(); !r) return r;
            break;
        case JsonToken::end:
        case JsonToken::invalid: return std::unexpected(unexpected_here());
        }
        // Close finished containers and move to the next value position.
        while (depth_ > base) {
            if (open_.back() & json_detail::open_object) {
                auto k = next_key();
                if (!k) return std::unexpected(std::move(k.error()));
                if (!*k) continue;
            } else {
                auto more = next_element();
                if (!more) return std::unexpected(std::move(more.error()));
                if (!*more) continue;
            }
            break;
        }
    } while (depth_ > base);
    return {};
}

// Bit i of required and of read.seen stands for names[i], so names can hold at most 64 entries.
// With required 0b101 and seen 0b001, names[2] is reported; only the first missing name is named.
JsonResult<void> json_check_required(const JsonFieldsRead& read, std::span<const std::string_view> names,
                                     std::uint64_t required) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        if ((required & bit) && !(read.seen & bit)) return std::unexpected(json_missing_field(names[i], read.end));
    }
    return {};
}

// The text must be one value with nothing but white space around it.
JsonResult<JsonValue> json_from_str(std::string_view text) {
    JsonReader reader(text);
    auto v = reader.read_value();
    if (!v) return v;
    if (auto r = reader.finish(); !r) return std::unexpected(std::move(r.error()));
    return v;
}

// ---------------------------------------------------------------------------------------------
// Text forms

void json_append_double(std::string& out, double d) {
    // Without this the text would hold inf or nan, which JSON readers refuse.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Zero has no first significant digit to place, so it is written directly, sign included.
    if (d == 0) {
        out += std::signbit(d) ? "-0.0" : "0.0";
        return;
    }
    // Shortest round-trip digits, in scientific form: [-]d[.ddd]e[+-]XX.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t epos = sci.find('e');
    char digits[32];
    std::size_t n = 0;
    // Collects the digits without the point, so that it can be set anew: "1.2345e+03" gives 12345
    // with e = 3.
    for (std::size_t i = 0; i < epos; ++i)
        if (sci[i] != '.') digits[n++] = sci[i];
    int e = 0;
    // std::from_chars does not accept a leading '+', so it is stepped over; a '-' is read as part
    // of the number.
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), e);
    const std::string_view ds(digits, n);
    const int ni = static_cast<int>(n);
    // Within this range the number is written without an exponent, so 1e15 is 1000000000000000.0
    // while 1e16 is 1e+16, and 1e-5 is 0.00001 while 1e-6 is 1e-6.
    if (e >= -5 && e <= 15) {
        if (e >= ni - 1) {
            out += ds;
            // Whole numbers get the missing zeros: 1500 has the digits 15 and e = 3, so 3 - 2 + 1
            // = 2 zeros follow. The ".0" makes the reader take it as a float again and not as an
            // integer.
            out.append(static_cast<std::size_t>(e - ni + 1), '0');
            out += ".0";
        } else if (e >= 0) {
            // The point falls inside the digits: 12345 with e = 3 becomes 1234.5.
            out += ds.substr(0, static_cast<std::size_t>(e + 1));
            out += '.';
            out += ds.substr(static_cast<std::size_t>(e + 1));
        } else {
            out += "0.";
            // For 0.00012 the digits are 12 and e is -4, so three zeros go between the point and
            // the digits.
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += ds;
        }
        return;
    }
    out += ds[0];
    if (n > 1) {
        out += '.';
        out += ds.substr(1);
    }
    out += 'e';
    out += e < 0 ? '-' : '+';
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, e < 0 ? -e : e);
    out.append(eb, er.ptr);
}

void json_append_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x20 up other than the quote and backslash stay in the run. UTF-8 text
        // therefore goes out unescaped, as it was given.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

// ---------------------------------------------------------------------------------------------
// JsonWriter

void JsonWriter::newline_indent() {
    if (style_ == JsonStyle::compact) return;
    out_ += '\n';
    out_.append(level_ * 2, ' ');
}

// Called by each value written, before its text. Directly after a key the comma and line break are
// already out; at the root none are needed; in an array they are added here.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_value_.empty()) return;  // the root value
    // has_value_ holds one flag per open container. The first element finds false and sets it, and
    // from the second on a comma goes in front.
    if (has_value_.back()) out_ += ',';
    has_value_.back() = true;
    newline_indent();
}

// Needs an open object, since it looks at the top of has_value_. A value must follow before the
// next key.
void JsonWriter::key(std::string_view k) {
    if (has_value_.back()) out_ += ',';
    has_value_.back() = true;
    newline_indent();
    json_append_string(out_, k);
    out_ += style_ == JsonStyle::compact ? ":" : ": ";
    // Tells before_value that the separator is done; without it a comma would stand between the
    // key and its value.
    after_key_ = true;
}

void JsonWriter::begin_object() {
    // Has to come before the push: the comma belongs to the container around this one, whose flag
    // is still on top.
    before_value();
    out_ += '{';
    ++level_;
    has_value_.push_back(false);
}

void JsonWriter::end_object() {
    const bool had = has_value_.back();
    has_value_.pop_back();
    // Lowered before the line break so that the brace lines up with the line that opened it. An
    // empty object gets no break and stays {}.
    --level_;
    if (had) newline_indent();
    out_ += '}';
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    ++level_;
    has_value_.push_back(false);
}

void JsonWriter::end_array() {
    const bool had = has_value_.back();
    has_value_.pop_back();
    --level_;
    if (had) newline_indent();
    out_ += ']';
}

void JsonWriter::write_null() {
    before_value();
    out_ += "null";
}

void JsonWriter::write_bool(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void JsonWriter::write_double(double d) {
    before_value();
    json_append_double(out_, d);
}

// A 64-bit number has at most 20 digits, so the buffer is large enough and the result needs no
// check.
void JsonWriter::write_uint(std::uint64_t u) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, u);
    out_.append(buf, r.ptr);
}

void JsonWriter::write_int(std::int64_t i) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out_.append(buf, r.ptr);
}

void JsonWriter::write_string(std::string_view s) {
    before_value();
    json_append_string(out_, s);
}

// Appends the text without looking at it, so it must be one complete JSON value. It keeps its own
// layout, even in an indented document.
void JsonWriter::write_json(std::string_view text) {
    before_value();
    out_ += text;
}

// Recurses through the tree and writes members in their stored order, so text read into a
// JsonValue comes out with its keys in the order they first appeared.
void JsonWriter::write_value(const JsonValue& v) {
    switch (v.kind()) {
    case JsonValue::Kind::null: write_null(); return;
    case JsonValue::Kind::boolean: write_bool(v.as_bool()); return;
    case JsonValue::Kind::unsigned_int: write_uint(v.as_unsigned()); return;
    case JsonValue::Kind::negative_int: write_int(v.as_negative()); return;
    case JsonValue::Kind::floating: write_double(v.as_float()); return;
    case JsonValue::Kind::string: write_string(v.as_string()); return;
    case JsonValue::Kind::array:
        begin_array();
        for (const auto& e : v.as_array()) write_value(e);
        end_array();
        return;
    case JsonValue::Kind::object:
        begin_object();
        for (const auto& [k, e] : v.as_object()) {
            key(k);
            write_value(e);
        }
        end_object();
        return;
    }
}

void JsonWriter::member_string(std::string_view k, std::string_view s) {
    key(k);
    write_string(s);
}

// An absent value is written as null and its key stays in the text, as in the other member_opt_
// methods.
void JsonWriter::member_opt_string(std::string_view k, const std::optional<std::string>& s) {
    key(k);
    if (s) write_string(*s);
    else write_null();
}

void JsonWriter::member_double(std::string_view k, double d) {
    key(k);
    write_double(d);
}

void JsonWriter::member_opt_double(std::string_view k, std::optional<double> d) {
    key(k);
    if (d) write_double(*d);
    else write_null();
}

void JsonWriter::member_uint(std::string_view k, std::uint64_t u) {
    key(k);
    write_uint(u);
}

void JsonWriter::member_opt_uint(std::string_view k, std::optional<std::uint64_t> u) {
    key(k);
    if (u) write_uint(*u);
    else write_null();
}

void JsonWriter::member_bool(std::string_view k, bool b) {
    key(k);
    write_bool(b);
}

void JsonWriter::member_opt_bool(std::string_view k, std::optional<bool> b) {
    key(k);
    if (b) write_bool(*b);
    else write_null();
}

void JsonWriter::member_value(std::string_view k, const JsonValue& v) {
    key(k);
    write_value(v);
}

void JsonWriter::member_double_list(std::string_view k, std::span<const double> list) {
    key(k);
    begin_array();
    for (double d : list) write_double(d);
    end_array();
}

// Writes the members straight into the object that is open now, without braces of their own. Keys
// already written are not checked, so extra must not hold one of them.
void JsonWriter::open_keys(const JsonObject& extra) {
    for (const auto& [k, v] : extra) member_value(k, v);
}

std::string json_to_string(const JsonValue& v, JsonStyle style) {
    JsonWriter w(style);
    w.write_value(v);
    return w.take();
}

// ---------------------------------------------------------------------------------------------
// JsonValueBuilder

void JsonValueBuilder::key(std::string_view k) { pending_key_ = std::string(k); }

void JsonValueBuilder::begin_object() {
    stack_.emplace_back(JsonObject());
    // stack_ and keys_ grow and shrink together; the key is where the container goes once it is
    // finished. Inside a list or at the root it is empty and not used.
    keys_.push_back(pending_key_ ? std::move(*pending_key_) : std::string());
    pending_key_.reset();
}

void JsonValueBuilder::begin_list() {
    stack_.emplace_back(JsonArray());
    keys_.push_back(pending_key_ ? std::move(*pending_key_) : std::string());
    pending_key_.reset();
}

// The innermost open container must be an object. A key given again replaces the earlier value.
void JsonValueBuilder::member(std::string_view k, JsonValue v) {
    stack_.back().as_object().set(std::string(k), std::move(v));
}

void JsonValueBuilder::element(JsonValue v) { stack_.back().as_array().push_back(std::move(v)); }

// Puts a finished value where it belongs: at the root it becomes the result, in an object it goes
// under k, and in a list k is ignored.
void JsonValueBuilder::add(JsonValue v, std::string k) {
    if (stack_.empty()) {
        done_ = std::move(v);
        return;
    }
    if (stack_.back().is_object()) stack_.back().as_object().set(std::move(k), std::move(v));
    else stack_.back().as_array().push_back(std::move(v));
}

void JsonValueBuilder::end_object() {
    JsonValue v = std::move(stack_.back());
    // Popped before add is called, since add takes the top of the stack as the parent.
    stack_.pop_back();
    std::string k = std::move(keys_.back());
    keys_.pop_back();
    add(std::move(v), std::move(k));
}

// Which kind was closed makes no difference, because add looks at the parent.
void JsonValueBuilder::end_list() { end_object(); }

// Hands out the result by moving it, so it is to be called once, after the outermost container has
// been closed.
JsonValue JsonValueBuilder::take() { return std::move(done_); }

JsonValue json_array_from_values_core(std::span<const JsonValue> values) {
    return JsonValue(JsonArray(values.begin(), values.end()));
}

// Both go through the double constructor, so an infinite or NaN number becomes null in the pair.
JsonValue json_pair_to_value(double a, double b) { return JsonValue(JsonArray{JsonValue(a), JsonValue(b)}); }

}  // namespace core
