#pragma once
// The records of the content library, read only: a ready-made short (Template), a music, sound or
// sticker file (LibraryItem) and an entry of the downloadable catalog (CatalogItem). Each reads from
// a JSON value or from JSON text (where a key written twice fails), in the object or the array form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/form_rules.hpp"
#include "core/forms/text_style.hpp"
#include "core/forms/transition.hpp"
#include "core/frame_format.hpp"

namespace core {

struct Template {
    std::string key;
    std::string name;
    std::string about;
    FrameFormat aspect;
    std::vector<double> slots;  // seconds per media slot
    TransitionKind transition = TransitionKind::None;
    std::optional<std::string> filter;
    std::vector<Title> titles;
    std::optional<std::string> motion;
    std::optional<std::string> category;

    static constexpr std::array<std::string_view, 10> keys{"key",        "name",   "about",  "aspect", "slots",
                                                           "transition", "filter", "titles", "motion", "category"};
    // 0 to 9, or 10 for a key to skip.
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    [[nodiscard]] static FormResult<Template> from_value(JsonValue value);
    // One template document at the reader (object or array form); the reader then stands after it.
    [[nodiscard]] static FormResult<Template> from_json(JsonReader& r);
    // A template file: a whole text holding one template.
    [[nodiscard]] static FormResult<Template> from_json(std::string_view text);
    // A whole text holding one array of templates (the built-in document's form).
    [[nodiscard]] static FormResult<std::vector<Template>> list_from_json(std::string_view text);

    friend bool operator==(const Template&, const Template&) = default;
};

struct LibraryItem {
    std::string title;
    std::string file;
    std::string mood;
    std::string group;
    double seconds = 0.0;
    // The folder `file` is resolved against; none: the free library's folder. No key sets it.
    std::optional<std::string> folder;

    static constexpr std::array<std::string_view, 5> keys{"title", "file", "mood", "group", "seconds"};
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    [[nodiscard]] static FormResult<LibraryItem> from_value(JsonValue value);
    [[nodiscard]] static FormResult<std::vector<LibraryItem>> list_from_values(JsonArray elements);
    // With the reader inside a list: the next element, or none after the list's closing bracket.
    [[nodiscard]] static FormResult<std::optional<LibraryItem>> read_next(JsonReader& r);
    // A JSON array of items at the reader; the first failure fails the list.
    [[nodiscard]] static FormResult<std::vector<LibraryItem>> list_from_json(JsonReader& r);
    [[nodiscard]] static FormResult<LibraryItem> from_json(std::string_view text);
    [[nodiscard]] static FormResult<std::vector<LibraryItem>> list_from_json(std::string_view text);

    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};

enum class CatalogKind : std::uint8_t { Template, CaptionStyle, Stickers, Music };
inline constexpr std::array<std::string_view, 4> catalog_kind_names{"template", "captionStyle", "stickers", "music"};
[[nodiscard]] FormResult<CatalogKind> catalog_kind_from_json(JsonReader& r);

struct CatalogItem {
    std::string id;
    CatalogKind kind = CatalogKind::Template;
    std::string name;
    std::string about;
    JsonValue data;  // kind-specific content; for "template" the template itself
    std::vector<std::string> files;
    std::string license;
    std::vector<std::string> sha256;

    static constexpr std::array<std::string_view, 8> keys{"id",   "kind",  "name",    "about",
                                                          "data", "files", "license", "sha256"};
    [[nodiscard]] static std::size_t field_index(std::string_view key);
    // One item at the reader (object or array form).
    [[nodiscard]] static FormResult<CatalogItem> read(JsonReader& r);
    [[nodiscard]] static FormResult<CatalogItem> from_json(std::string_view text);
    [[nodiscard]] static FormResult<std::vector<CatalogItem>> list_from_json(std::string_view text);

    friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

// The free library's index.json: three lists of items (a missing list is empty).
struct FreeLibrary {
    std::vector<LibraryItem> music;
    std::vector<LibraryItem> sounds;
    std::vector<LibraryItem> stickers;
    static constexpr std::array<std::string_view, 3> keys{"music", "sounds", "stickers"};
    friend bool operator==(const FreeLibrary&, const FreeLibrary&) = default;
};
[[nodiscard]] FormResult<FreeLibrary> free_library_from_json(std::string_view text);

// The downloadable catalog (catalog.json): its items in document order. Object form {"items": [...]}
// (other keys skipped) or an array whose only element is the item list.
struct Catalog {
    std::vector<CatalogItem> items;
    static constexpr std::array<std::string_view, 1> keys{"items"};
    [[nodiscard]] static FormResult<Catalog> read(JsonReader& r);
    friend bool operator==(const Catalog&, const Catalog&) = default;
};
// The whole fetched text; only white space may follow the catalog.
[[nodiscard]] FormResult<Catalog> catalog_from_json(std::string_view text);

// An aspect text read at the reader ("9:16", "1:1", "4:5", "16:9" or "<w>x<h>"); any other text fails
// with "unknown frame shape <text>".
[[nodiscard]] FormResult<FrameFormat> frame_format_from_json(JsonReader& r);
// Null gives none; anything else must be a JSON string.
[[nodiscard]] FormResult<std::optional<std::string>> optional_text_from_json(JsonReader& r);

// The numbers of a JSON array; an element that is not a number fails the list.
[[nodiscard]] FormResult<std::vector<double>> number_list_from_values(JsonArray elements);

}  // namespace core
