/*
 * Turns a schema file into test documents and tells whether two documents mean the same.
 * load_schema reads the file with the small JSON parser here and yields the records, the unions
 * and one sample document. forms hands that schema to Maker, which walks the sample beside its
 * types and stores copies of it that differ in one place, then adds a copy with the members of all
 * objects reversed. same_content brings two documents to one form through Canon and compares the
 * results. The Json values keep numbers as written and members in order with repeats, and the
 * altered documents depend on that.
 */
#include "app/tests/project/document_forms.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace document_forms {

Json Json::boolean(bool b) {
    Json j;
    j.kind = Kind::boolean;
    j.flag = b;
    return j;
}
// The number is held as text, so a value no double can hold, such as 1e400, passes through parse
// and write unchanged.
Json Json::number(std::string written) {
    Json j;
    j.kind = Kind::number;
    j.text = std::move(written);
    return j;
}
Json Json::string(std::string s) {
    Json j;
    j.kind = Kind::string;
    j.text = std::move(s);
    return j;
}
Json Json::array(std::vector<Json> items) {
    Json j;
    j.kind = Kind::array;
    j.items = std::move(items);
    return j;
}
Json Json::object(std::vector<std::pair<std::string, Json>> members) {
    Json j;
    j.kind = Kind::object;
    j.members = std::move(members);
    return j;
}
// Gives the first member of that name when a key is repeated, and null for a value without
// members. The pointer leads into this value, so it holds only until members changes.
const Json* Json::find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

namespace {

// A recursive descent reader over text it does not own. A failure comes back as nullopt and ends
// the whole parse, so the methods leave the position wherever they stopped.
struct Parser {
    std::string_view s;
    std::size_t at = 0;
    void blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    // Skips blanks first, so callers need not. On a mismatch the blanks stay consumed but the
    // character itself is left for the next attempt.
    bool take(char c) {
        blanks();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Writes a code point as one to four UTF-8 bytes. 0xE9 takes the second branch: 0xC0 | 3 and
    // 0x80 | 0x29 give the bytes C3 A9.
    static void append_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    std::optional<unsigned> hex4() {
        // Checked once up front, so the four reads below stay inside the text.
        if (at + 4 > s.size()) return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s[at++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else return std::nullopt;
        }
        return v;
    }
    // Used for keys as well as values. It gives the text between the quotes with the escapes
    // resolved.
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size()) return std::nullopt;
            c = s[at++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                auto cp = hex4();
                if (!cp) return std::nullopt;
                if (*cp >= 0xD800 && *cp < 0xDC00 && at + 1 < s.size() && s[at] == '\\' && s[at + 1] == 'u') {
                    at += 2;
                    auto low = hex4();
                    if (!low) return std::nullopt;
                    *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                }
                append_utf8(out, *cp);
                break;
            }
            // This covers the quote, the backslash and the slash, which stand for themselves after
            // a backslash.
            default: out += c;
            }
        }
        // The loop ends at a closing quote or at the end of the text; the latter means the string
        // was never closed.
        if (at >= s.size()) return std::nullopt;
        ++at;
        return out;
    }
    std::optional<Json> value(int depth) {
        // Bounds the recursion, so deeply nested text fails to read instead of exhausting the
        // stack. The root is depth 0, so a value inside 200 containers still reads.
        if (depth > 200) return std::nullopt;
        blanks();
        if (at >= s.size()) return std::nullopt;
        const char c = s[at];
        if (c == '{') {
            ++at;
            Json o = Json::object({});
            // The empty object is settled before the loop, which demands a member after the brace
            // and after each comma. That is also why {"a":1,} does not read.
            if (take('}')) return o;
            do {
                auto k = string();
                if (!k || !take(':')) return std::nullopt;
                auto v = value(depth + 1);
                if (!v) return std::nullopt;
                // Appended without looking for an earlier member of the same key: a repeated key
                // must survive, since many of the generated documents consist of exactly that.
                o.members.emplace_back(std::move(*k), std::move(*v));
            } while (take(','));
            if (!take('}')) return std::nullopt;
            return o;
        }
        if (c == '[') {
            ++at;
            Json a = Json::array({});
            if (take(']')) return a;
            do {
                auto v = value(depth + 1);
                if (!v) return std::nullopt;
                a.items.push_back(std::move(*v));
            } while (take(','));
            if (!take(']')) return std::nullopt;
            return a;
        }
        if (c == '"') {
            auto str = string();
            if (!str) return std::nullopt;
            return Json::string(std::move(*str));
        }
        for (const auto& [word, j] : {std::pair<std::string_view, Json>{"true", Json::boolean(true)},
                                      {"false", Json::boolean(false)},
                                      {"null", Json::null()}}) {
            // Only the start of the remaining text is compared. With "truex" the word reads as
            // true, and the x left over then makes the caller fail.
            if (s.substr(at, word.size()) == word) {
                at += word.size();
                return j;
            }
        }
        const std::size_t start = at;
        while (at < s.size() && std::string_view("+-0123456789.eE").find(s[at]) != std::string_view::npos) ++at;
        // No number character at all means that no value starts here. A comma right before a
        // closing bracket, as in [1,], ends up on this line.
        if (at == start) return std::nullopt;
        return Json::number(std::string(s.substr(start, at - start)));
    }
};

// Escapes the quote, the backslash and control characters; other bytes, UTF-8 sequences included,
// go out as they are.
void write_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Recursive writer with two spaces per level. Members go out in stored order, repeats included, so
// a document with a doubled key really has it twice in its text.
void write_into(std::string& out, const Json& v, int level) {
    const auto line = [&](int l) {
        out += '\n';
        out.append(std::size_t(2 * l), ' ');
    };
    switch (v.kind) {
    case Json::Kind::null: out += "null"; break;
    case Json::Kind::boolean: out += v.flag ? "true" : "false"; break;
    case Json::Kind::number: out += v.text; break;
    case Json::Kind::string: write_string(out, v.text); break;
    case Json::Kind::array:
        out += '[';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (i) out += ',';
            line(level + 1);
            write_into(out, v.items[i], level + 1);
        }
        // The closing bracket gets a line of its own only after items, so an empty list is written
        // as [] on one line.
        if (!v.items.empty()) line(level);
        out += ']';
        break;
    case Json::Kind::object:
        out += '{';
        for (std::size_t i = 0; i < v.members.size(); ++i) {
            if (i) out += ',';
            line(level + 1);
            write_string(out, v.members[i].first);
            out += ": ";
            write_into(out, v.members[i].second, level + 1);
        }
        if (!v.members.empty()) line(level);
        out += '}';
        break;
    }
}

// Prefixes nest by recursion: "map:list:double" gives a map whose element is a list whose element
// is a number. Record and union names are only stored here and looked up during a walk, so a
// record may refer to itself or to one that comes later in the schema.
TypeRef parse_type(std::string_view text) {
    auto t = std::make_shared<Type>();
    const auto rest = [&](std::string_view head) { return text.substr(head.size()); };
    using K = Type::Kind;
    if (text == "text") t->kind = K::text;
    else if (text == "double") t->kind = K::number;
    else if (text == "uint32") t->kind = K::uint32;
    else if (text == "uint64") t->kind = K::uint64;
    else if (text == "bool") t->kind = K::boolean;
    else if (text == "json") t->kind = K::json;
    else if (text == "frameFormat") t->kind = K::frame_format;
    else if (text == "point") t->kind = K::point;
    else if (text.starts_with("enum:")) {
        t->kind = K::enumeration;
        std::string_view names = rest("enum:");
        while (!names.empty()) {
            // With "enum:a|b" the first round takes a and leaves "b"; the second finds no bar,
            // takes all that is left and empties names, which ends the loop.
            const std::size_t bar = names.find('|');
            t->names.emplace_back(names.substr(0, bar));
            names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
        }
    } else if (text.starts_with("record:")) {
        t->kind = K::record;
        t->record = rest("record:");
    } else if (text.starts_with("union:")) {
        t->kind = K::union_;
        t->record = rest("union:");
    } else if (text.starts_with("map:")) {
        t->kind = K::map;
        t->element = parse_type(rest("map:"));
    } else if (text.starts_with("list:")) {
        t->kind = K::list;
        t->element = parse_type(rest("list:"));
    } else {
        // An unknown word stops the load, so a new type in the schema cannot pass without being
        // handled here.
        throw std::runtime_error("unknown type in the schema: " + std::string(text));
    }
    return t;
}

// Takes a pointer so that the result of find can be passed straight in: an absent key gives
// nullopt, which later means no such bound.
std::optional<double> number_of(const Json* j) {
    if (!j || j->kind != Json::Kind::number) return std::nullopt;
    return std::strtod(j->text.c_str(), nullptr);
}

// Without a precision to_chars writes the shortest text that reads back as the same double, such
// as 0.5 or -1. That fits easily in 64 characters.
std::string number_text(double d) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
}

using Path = std::vector<std::size_t>;

// Follows positions, not keys, because a key may occur twice. The empty path is the document
// itself. A path is valid for the sample and for a fresh copy of it, but not after members were
// inserted or removed before it.
Json& node_at(Json& doc, const Path& path) {
    Json* j = &doc;
    for (const std::size_t i : path) j = j->kind == Json::Kind::object ? &j->members[i].second : &j->items[i];
    return *j;
}
// The cast only lets both overloads share one loop; nothing is changed through it.
const Json& node_at(const Json& doc, const Path& path) { return node_at(const_cast<Json&>(doc), path); }

// A different value of the same shape, for the entry a repeated key also gives.
Json changed(const Json& v) {
    // An object gains a member, a filled list loses its last item, an empty list gains a 1, and
    // any other value becomes a text.
    Json out = v;
    if (out.kind == Json::Kind::object) out.members.emplace_back("givenFirst", Json::boolean(true));
    else if (out.kind == Json::Kind::array && !out.items.empty()) out.items.pop_back();
    else if (out.kind == Json::Kind::array) out.items.push_back(Json::number("1"));
    else out = Json::string("given first");
    return out;
}

// Collects the altered documents. It holds the schema by reference, so the schema must outlive it.
struct Maker {
    const Schema& schema;
    std::vector<Form> out;
    std::set<std::string> varied;  // record kinds whose keys were varied (on their first instance)

    // Starts from a fresh copy of the sample, so changes never add up from one form to the next.
    // The change runs before this returns, which lets callers capture their locals by reference.
    void emit(std::string what, const Path& path, const std::function<void(Json&)>& change) {
        Json doc = schema.sample;
        change(node_at(doc, path));
        out.push_back({std::move(what), std::move(doc)});
    }
    void replace(const std::string& where, const Path& path, Json value, const std::string& how) {
        emit(where + ": " + how, path, [&](Json& j) { j = value; });
    }

    // Goes down the sample and its type together; where names the spot in the description of each
    // form. Repeats in maps, lists and free values are made wherever they are met, while the
    // changes to a record's own keys are limited by varied.
    void walk(const Path& path, const Type& type, const std::string& where) {
        const Json& node = node_at(schema.sample, path);
        switch (type.kind) {
        case Type::Kind::record:
            // A record that is not an object in the sample, such as a null, has no members to
            // vary.
            if (node.kind == Json::Kind::object) walk_record(path, type.record, where, nullptr);
            break;
        case Type::Kind::union_: {
            const Union& u = schema.unions.at(type.record);
            // The tag picks the record to walk by. Without a known tag there is no record to
            // compare against, so the value is passed over.
            const Json* tag = node.find(u.tag);
            if (tag && u.kinds.contains(tag->text)) walk_record(path, u.kinds.at(tag->text), where, &u);
            break;
        }
        case Type::Kind::map: {
            const std::size_t n = node.members.size();
            for (std::size_t i = 0; i < n; ++i) {
                const auto& [key, value] = node.members[i];
                // The second value is borrowed from the next entry, wrapping round, so that it
                // fits the element type: of three entries, the last borrows from the first. A lone
                // entry has no neighbour and uses changed instead.
                const Json other = n > 1 ? node.members[(i + 1) % n].second : changed(value);
                emit(where + "[" + key + "] given twice, the earlier differing", path, [&](Json& j) {
                    // Inserted in front of entry i, so the sample's own value comes last. The next
                    // form puts the borrowed value behind it, so together they show which of the
                    // two a reader keeps.
                    j.members.insert(j.members.begin() + long(i), {key, other});
                });
                emit(where + "[" + key + "] given twice, the later differing", path, [&](Json& j) {
                    j.members.insert(j.members.begin() + long(i) + 1, {key, other});
                });
            }
            for (std::size_t i = 0; i < n; ++i) {
                Path child = path;
                child.push_back(i);
                walk(child, *type.element, where + "[" + node.members[i].first + "]");
            }
            break;
        }
        case Type::Kind::list:
            for (std::size_t i = 0; i < node.items.size(); ++i) {
                emit(where + "[" + std::to_string(i) + "] given twice", path,
                     [&](Json& j) { j.items.insert(j.items.begin() + long(i) + 1, j.items[i]); });
                Path child = path;
                child.push_back(i);
                // Points are varied once per list, on the first item, as the others would only
                // repeat the same forms.
                if (type.element->kind == Type::Kind::point && i == 0) vary_point(child, where + "[0]");
                walk(child, *type.element, where + "[" + std::to_string(i) + "]");
            }
            break;
        case Type::Kind::json: walk_free(path, where); break;
        default: break;
        }
    }

    // A value kept as read: an object with a member given twice (the earlier differing), a list with an
    // entry given twice.
    void walk_free(const Path& path, const std::string& where) {
        // There is no schema below this point, so the shape of the sample alone decides what to
        // double. It continues into nested objects and lists.
        const Json& node = node_at(schema.sample, path);
        if (node.kind == Json::Kind::object && !node.members.empty()) {
            emit(where + "." + node.members.front().first + " given twice, the earlier differing", path, [&](Json& j) {
                j.members.insert(j.members.begin(), {j.members.front().first, changed(j.members.front().second)});
            });
        }
        if (node.kind == Json::Kind::array && !node.items.empty())
            emit(where + "[0] given twice", path, [](Json& j) { j.items.insert(j.items.begin(), j.items.front()); });
        const std::size_t n = node.kind == Json::Kind::object ? node.members.size() : node.items.size();
        for (std::size_t i = 0; i < n; ++i) {
            Path child = path;
            child.push_back(i);
            walk_free(child, where + (node.kind == Json::Kind::object ? "." + node.members[i].first
                                                                      : "[" + std::to_string(i) + "]"));
        }
    }

    // Leaves the sample's place for a point and tries arrays of the wrong length and one whose
    // first item is a text.
    void vary_point(const Path& path, const std::string& where) {
        replace(where, path, Json::array({Json::number("1"), Json::number("0.5")}), "two numbers");
        replace(where, path,
                Json::array({Json::number("1"), Json::number("0.5"), Json::number("0.5"), Json::number("0")}),
                "four numbers");
        replace(where, path, Json::array({Json::string("1"), Json::number("0.5"), Json::number("0.5")}),
                "a text in it");
    }

    // Handles a record's members in the sample's order. u is set when the record was reached
    // through a union, so that its tag can be told from the keys the record names.
    void walk_record(const Path& path, const std::string& name, const std::string& where, const Union* u) {
        const Record& record = schema.records.at(name);
        const Json& node = node_at(schema.sample, path);
        // True only for the first record of this kind. The name goes in before the members are
        // walked, so a record of the same kind nested inside this one is not varied again.
        const bool vary = varied.insert(name).second;
        for (std::size_t i = 0; i < node.members.size(); ++i) {
            const auto& [key, value] = node.members[i];
            Path child = path;
            child.push_back(i);
            const std::string at = where + "." + key;
            if (u && key == u->tag) {
                // The tag has no KeySpec and nothing below it, so on later instances there is
                // nothing left to do for it.
                if (!vary) continue;
                emit(at + " left out", path, [&](Json& j) { j.members.erase(j.members.begin() + long(i)); });
                emit(at + " given twice", path,
                     [&](Json& j) { j.members.insert(j.members.begin() + long(i), j.members[i]); });
                // The last of these wraps the right tag as {"tag": null}, an object whose one key
                // is the name, to see whether it is taken for the plain text.
                for (Json bad : {Json::null(), Json::number("1"), Json::string("Media"), Json::string("image"),
                                 Json::object({{value.text, Json::null()}})})
                    replace(at, child, bad, write(bad));
                continue;
            }
            const KeySpec* spec = record.key(key);
            // A key the record does not name has no type, so its value is walked as free JSON on
            // every instance.
            if (!spec) {
                walk_free(child, at);
                continue;
            }
            if (vary) {
                emit(at + " left out", path, [&](Json& j) { j.members.erase(j.members.begin() + long(i)); });
                emit(at + " given twice", path,
                     [&](Json& j) { j.members.insert(j.members.begin() + long(i), j.members[i]); });
                vary_value(child, *spec, record, at);
            }
            // Outside the vary check on purpose: later instances of a record may hold maps and
            // lists that the first did not.
            walk(child, *spec->type, at);
        }
        if (!vary) return;
        // An open record is expected to meet unknown keys, so the form of interest is one given
        // twice with different values. For a closed record a single unknown key is enough.
        if (record.open_keys) {
            emit(where + " a key it does not name given twice", path, [](Json& j) {
                j.members.emplace_back("zz", Json::number("1"));
                j.members.emplace_back("zz", Json::number("2"));
            });
        } else {
            emit(where + " a key it does not name", path,
                 [](Json& j) { j.members.emplace_back("zz", Json::number("3")); });
        }
    }

    // Replaces one key's value by values of the wrong kind or out of range, chosen by its type. It
    // runs for the first instance of a record kind only.
    void vary_value(const Path& path, const KeySpec& spec, const Record& record, const std::string& at) {
        const Json& value = node_at(schema.sample, path);
        const auto put = [&](Json v, const std::string& how) { replace(at, path, std::move(v), how); };
        const auto num = [&](const std::string& t) { put(Json::number(t), t); };
        switch (spec.type->kind) {
        case Type::Kind::text:
            put(Json::null(), "null");
            put(Json::number("7"), "a number");
            put(Json::string(""), "empty");
            if (spec.names) put(Json::string("no-such-id"), "naming nothing");
            if (spec.plain_name) put(Json::string("a/b"), "no plain name");
            break;
        case Type::Kind::number: {
            put(Json::null(), "null");
            put(Json::string("1"), "a text");
            // A set, because bounds can give the same text: a min of 0 gives -1, and an above of 0
            // gives 0 and -1 again. 1e300 still fits a double, while 1e400 overflows it.
            std::set<std::string> outside{"1e300", "1e400"};
            if (spec.min) outside.insert(number_text(*spec.min - 1));
            // above is an exclusive bound, so the bound itself is already outside, unlike min and
            // max, where one step beyond is needed.
            if (spec.above) {
                outside.insert(number_text(*spec.above));
                outside.insert(number_text(*spec.above - 1));
            }
            if (spec.max) outside.insert(number_text(*spec.max + 1));
            for (const std::string& t : outside) num(t);
            break;
        }
        case Type::Kind::uint32:
        case Type::Kind::uint64: {
            put(Json::null(), "null");
            put(Json::string("1"), "a text");
            // The big numbers are 2^32 and 2^64, one past what each type can hold. 1e2 is a whole
            // number but written with an exponent.
            std::set<std::string> outside{
                "-1", "1.5", "1e2", spec.type->kind == Type::Kind::uint32 ? "4294967296" : "18446744073709551616"};
            // A min of 2 adds 1. A min of 0 adds nothing, as -1 is in the set already.
            if (spec.min && *spec.min >= 1) outside.insert(number_text(*spec.min - 1));
            // When a single value is allowed, its successor is outside: only 3 gives 4.
            if (spec.only) outside.insert(number_text(*number_of(&*spec.only) + 1));
            for (const std::string& t : outside) num(t);
            break;
        }
        case Type::Kind::boolean:
            put(Json::null(), "null");
            put(Json::number("0"), "a number");
            put(Json::string("true"), "a text");
            break;
        case Type::Kind::enumeration: {
            put(Json::null(), "null");
            put(Json::number("1"), "a number");
            // "cover" becomes "Cover", which shows whether names are matched with regard to case.
            std::string upper = value.text;
            if (!upper.empty()) upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
            put(Json::string(upper), "capitalised");
            put(Json::string("nosuch"), "no such name");
            put(Json::object({{value.text, Json::null()}}), "as an object holding null");
            if (record.inside_clip) put(Json::object({{value.text, Json::object({})}}), "as an object holding {}");
            put(Json::object({{value.text, Json::number("1")}}), "as an object holding 1");
            put(Json::object({{value.text, Json::null()}, {"x", Json::null()}}), "as an object of two members");
            break;
        }
        case Type::Kind::frame_format:
            put(Json::null(), "null");
            put(Json::number("9"), "a number");
            for (const char* t : {"4:3", "1920X1080", "0x0", "1x5", ""})
                put(Json::string(t), std::string("\"") + t + "\"");
            for (const std::string& t : spec.other_forms) put(Json::string(t), "in the other form \"" + t + "\"");
            break;
        case Type::Kind::record: {
            const Record& inner = schema.records.at(spec.type->record);
            put(Json::null(), "null");
            put(Json::number("1"), "a number");
            // Without an array form any array is wrong, so an empty one will do.
            if (!inner.array_form) {
                put(Json::array({}), "an array");
                break;
            }
            // The values go in the order of the schema's keys, not of the sample's members, since
            // in an array the position alone tells which key is meant. Keys absent from the sample
            // are left out.
            std::vector<Json> values;
            for (const KeySpec& k : inner.keys)
                if (const Json* v = value.find(k.key)) values.push_back(*v);
            put(Json::array(values), "in its array form");
            // From values 1 and 2 come three forms: [1, 2], then [1], then [1, 2, 0].
            std::vector<Json> shorter(values.begin(), values.end() - 1);
            put(Json::array(shorter), "an array one short");
            values.push_back(Json::number("0"));
            put(Json::array(values), "an array one long");
            break;
        }
        case Type::Kind::union_:
            put(Json::null(), "null");
            put(Json::array({}), "an array");
            break;
        case Type::Kind::map:
            put(Json::null(), "null");
            put(Json::array({}), "an array");
            break;
        case Type::Kind::list:
            put(Json::null(), "null");
            put(Json::object({}), "an object");
            put(Json::number("1"), "a number");
            break;
        case Type::Kind::json:
        case Type::Kind::point: break;
        }
    }
};

// The form two documents are compared in.
struct Canon {
    const Schema& schema;

    // Goes through a double and back, so 1, 1.0 and 10e-1 all become the text 1 and compare as
    // equal.
    static Json number(const Json& j) { return Json::number(number_text(std::strtod(j.text.c_str(), nullptr))); }

    // For values without a schema: numbers are brought to one spelling at any depth, but members
    // keep their order, unlike in record and map.
    Json free(const Json& j) const {
        Json out = j;
        if (j.kind == Json::Kind::number) return number(j);
        for (auto& item : out.items) item = free(item);
        for (auto& [k, v] : out.members) v = free(v);
        return out;
    }

    Json of(const Json& j, const Type& type) const {
        switch (type.kind) {
        case Type::Kind::record: return record(j, schema.records.at(type.record), nullptr);
        case Type::Kind::union_: {
            const Union& u = schema.unions.at(type.record);
            const Json* tag = j.find(u.tag);
            // Without a known tag no record applies, so the value is compared as free JSON.
            if (!tag || !u.kinds.contains(tag->text)) return free(j);
            return record(j, schema.records.at(u.kinds.at(tag->text)), &u);
        }
        case Type::Kind::map: {
            if (j.kind != Json::Kind::object) return free(j);
            Json out = j;
            for (auto& [k, v] : out.members) v = of(v, *type.element);
            // Order in a map carries no meaning and is sorted away. A stable sort keeps repeated
            // keys in their given order, so which came first still counts.
            std::ranges::stable_sort(out.members, {}, &std::pair<std::string, Json>::first);
            return out;
        }
        case Type::Kind::list: {
            if (j.kind != Json::Kind::array) return free(j);
            Json out = j;
            for (auto& item : out.items) item = of(item, *type.element);
            return out;
        }
        default: return free(j);
        }
    }

    // Drops and fills in what the schema makes equivalent, then sorts by key. The tag is kept as
    // it stands.
    Json record(const Json& j, const Record& rec, const Union* u) const {
        if (j.kind != Json::Kind::object) return free(j);
        Json out = Json::object({});
        for (const auto& [k, v] : j.members) {
            if (u && k == u->tag) {
                out.members.emplace_back(k, v);
                continue;
            }
            const KeySpec* spec = rec.key(k);
            if (!spec) {
                out.members.emplace_back(k, free(v));
                continue;
            }
            // For an optional key null means the same as leaving it out, so {"a": null} and {}
            // compare as equal. Null under a required or defaulted key stays and makes a
            // difference.
            if (spec->need == KeySpec::Need::optional && v.kind == Json::Kind::null) continue;
            out.members.emplace_back(k, of(v, *spec->type));
        }
        // A missing defaulted key gets its fallback, brought to the same form as a given value, so
        // writing the default out or omitting it is the same. A missing required key is not filled
        // in.
        for (const KeySpec& spec : rec.keys)
            if (spec.need == KeySpec::Need::defaulted && !j.find(spec.key))
                out.members.emplace_back(spec.key, of(spec.fallback, *spec.type));
        std::ranges::stable_sort(out.members, {}, &std::pair<std::string, Json>::first);
        return out;
    }
};

}  // namespace

std::optional<Json> parse(std::string_view text) {
    Parser p{text};
    auto v = p.value(0);
    p.blanks();
    // Something other than blanks after the value makes the whole text fail, and so does empty
    // text, where value finds nothing to read.
    if (!v || p.at != text.size()) return std::nullopt;
    return v;
}

std::string write(const Json& value) {
    std::string out;
    write_into(out, value, 0);
    return out;
}

const KeySpec* Record::key(std::string_view name) const {
    for (const KeySpec& k : keys)
        if (k.key == name) return &k;
    return nullptr;
}

// The schema must hold root, sample, records and unions, and each key entry must give key, type
// and need. The other entries are optional.
Schema load_schema(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const auto doc = parse(buf.str());
    // A file that cannot be opened ends here too, since its text is then empty and does not parse.
    if (!doc) throw std::runtime_error("the schema does not read: " + file.string());
    Schema s;
    s.root = doc->find("root")->text;
    s.sample = *doc->find("sample");
    for (const auto& [name, r] : doc->find("records")->members) {
        Record rec;
        const auto flag = [&](std::string_view k) {
            // A flag that is absent or not a boolean counts as false.
            const Json* f = r.find(k);
            return f && f->kind == Json::Kind::boolean && f->flag;
        };
        rec.open_keys = flag("openKeys");
        rec.inside_clip = flag("insideClip");
        rec.array_form = flag("arrayForm");
        for (const Json& k : r.find("keys")->items) {
            KeySpec spec;
            spec.key = k.find("key")->text;
            spec.type = parse_type(k.find("type")->text);
            const std::string& need = k.find("need")->text;
            // Any word other than required or optional counts as defaulted, with the fallback
            // taken from "default" below.
            spec.need = need == "required"   ? KeySpec::Need::required
                        : need == "optional" ? KeySpec::Need::optional
                                             : KeySpec::Need::defaulted;
            if (const Json* d = k.find("default")) spec.fallback = *d;
            spec.min = number_of(k.find("min"));
            spec.above = number_of(k.find("above"));
            spec.max = number_of(k.find("max"));
            if (const Json* n = k.find("names")) spec.names = n->text;
            if (const Json* p = k.find("plainName")) spec.plain_name = p->flag;
            if (const Json* o = k.find("only")) spec.only = *o;
            if (const Json* f = k.find("otherForms"))
                for (const Json& t : f->items) spec.other_forms.push_back(t.text);
            rec.keys.push_back(std::move(spec));
        }
        s.records.emplace(name, std::move(rec));
    }
    for (const auto& [name, u] : doc->find("unions")->members) {
        Union un;
        un.tag = u.find("tag")->text;
        for (const auto& [tag, record] : u.find("kinds")->members) un.kinds.emplace(tag, record.text);
        s.unions.emplace(name, std::move(un));
    }
    return s;
}

// The order is fixed by the sample and the schema: forms from the walk first, the reversed
// document last.
std::vector<Form> forms(const Schema& schema) {
    Maker m{schema, {}, {}};
    // The document itself has no entry that gives its type, so one is made here from the name of
    // the root record.
    Type root;
    root.kind = Type::Kind::record;
    root.record = schema.root;
    m.walk({}, root, schema.root);
    // The whole document with every object's members the other way round: the same project.
    std::function<void(Json&)> reverse = [&](Json& j) {
        std::ranges::reverse(j.members);
        for (auto& [k, v] : j.members) reverse(v);
        for (auto& item : j.items) reverse(item);
    };
    Json reversed = schema.sample;
    reverse(reversed);
    // The one form that changes the whole document rather than one place in it.
    m.out.push_back({"every object's members the other way round", std::move(reversed)});
    // A member of a local is not moved on return by itself; without the move all documents would
    // be copied.
    return std::move(m.out);
}

// ignored names members of the top level only; the same key deeper down is still compared.
bool same_content(const Schema& schema, const Json& a, const Json& b, const std::vector<std::string>& ignored) {
    Canon canon{schema};
    Type root;
    root.kind = Type::Kind::record;
    root.record = schema.root;
    const auto without = [&](Json j) {
        // Removed before the documents are brought to one form. If an ignored key has a default,
        // record puts the same fallback into both sides, so it still cannot make them differ.
        std::erase_if(j.members, [&](const auto& m) { return std::ranges::find(ignored, m.first) != ignored.end(); });
        return canon.of(j, root);
    };
    return without(a) == without(b);
}

}  // namespace document_forms
