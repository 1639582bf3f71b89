#pragma once
// Damaged, repeated and older forms of the project document, made from its schema as test data
// (document_schema.json) and read with a JSON reader of the tests' own, which keeps what a text gives:
// every member of an object in order, a key given twice twice, each number as written. The editor's
// reader is never used to make or judge a form.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace document_forms {

struct Json {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool flag = false;
    std::string text;  // a number as written, or the characters of a string
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    static Json null() { return {}; }
    static Json boolean(bool b);
    static Json number(std::string written);
    static Json string(std::string s);
    static Json array(std::vector<Json> items);
    static Json object(std::vector<std::pair<std::string, Json>> members);
    // The first member of that key, or null.
    [[nodiscard]] const Json* find(std::string_view key) const;
    friend bool operator==(const Json&, const Json&) = default;
};

[[nodiscard]] std::optional<Json> parse(std::string_view text);
// Two-blank indented, as a person's editor might leave it; numbers as written.
[[nodiscard]] std::string write(const Json& value);

struct Type;
using TypeRef = std::shared_ptr<const Type>;
struct Type {
    enum class Kind {
        text,
        number,
        uint32,
        uint64,
        boolean,
        json,
        frame_format,
        enumeration,
        record,
        union_,
        map,
        list,
        point
    };
    Kind kind = Kind::json;
    std::vector<std::string> names;  // of an enumeration
    std::string record;              // of a record or a union
    TypeRef element;                 // of a map or a list
};

struct KeySpec {
    std::string key;
    TypeRef type;
    enum class Need { required, optional, defaulted } need = Need::required;
    Json fallback;  // the value of a defaulted key left out
    std::optional<double> min, above, max;
    std::optional<std::string> names;  // "tracks" or "assets": the value names one of them
    bool plain_name = false;
    std::optional<Json> only;  // the one value it may hold
    std::vector<std::string> other_forms;
};

struct Record {
    bool open_keys = false;
    bool inside_clip = false;
    bool array_form = false;
    std::vector<KeySpec> keys;
    [[nodiscard]] const KeySpec* key(std::string_view name) const;
};

struct Union {
    std::string tag;
    std::map<std::string, std::string> kinds;  // tag text -> record
};

struct Schema {
    std::string root;
    std::map<std::string, Record> records;
    std::map<std::string, Union> unions;
    Json sample;
};

// Reads document_schema.json.
[[nodiscard]] Schema load_schema(const std::filesystem::path& file);

struct Form {
    std::string what;  // where and how it differs from the sample
    Json document;
};
// The sample's damaged and repeated forms: every key of each record kind left out, given twice, of
// each wrong type, out of its range and in its other forms; every map with each key given twice (the
// earlier and the later one differing), every list with each entry given twice, every object inside a
// free value with a member given twice, and keys a record does not name.
[[nodiscard]] std::vector<Form> forms(const Schema& schema);

// Whether two documents hold the same: white space, how a number is spelt, the order of a record's
// keys and of a map's entries, a left-out optional key and null, a left-out defaulted key and its
// default all make no difference; everything else does (a key given twice, a record in another of its
// forms). The root's `ignored` keys are not compared.
[[nodiscard]] bool same_content(const Schema& schema, const Json& a, const Json& b,
                                const std::vector<std::string>& ignored);

}  // namespace document_forms
