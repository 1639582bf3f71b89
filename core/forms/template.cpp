/*
 * Reads templates, library items and catalog entries from JSON. Templates and library items can
 * come from a parsed JsonValue or straight from a JsonReader, catalog entries from a reader only.
 * The functions that take text wrap a reader function in doc_read_whole, and lists and enclosing
 * records call the reader function of their elements. Records are filled by a switch on the
 * field's index in the type's keys array, so keys and switches must change together. The first
 * error ends the read and is returned in place of the result, so callers do not receive a
 * half-filled record or a shortened list.
 */
#include "core/forms/template.hpp"

#include "core/forms/doc_reader.hpp"

namespace core {

namespace template_detail {

// Returns the position of key, or N when it is missing, so a caller has to compare the result with
// the size before indexing. With keys {a, b, c}, "b" gives 1 and "z" gives 3. Testing i < N first
// keeps the loop from reading past the array.
template <std::size_t N>
std::size_t index_of(const std::array<std::string_view, N>& keys, std::string_view key) {
    std::size_t i = 0;
    while (i < N && keys[i] != key) ++i;
    return i;
}

// Fails on a text that names no known frame shape and does not fall back to a default one. Unlike
// frame_format_from_json, it has no position to put in the message.
FormResult<FrameFormat> aspect_from_value(JsonValue&& v) {
    auto text = form_text(std::move(v));
    if (!text) return std::unexpected(std::move(text.error()));
    auto format = FrameFormat::parse(*text);
    if (!format) return std::unexpected(unknown_frame_shape(*text));
    return *format;
}

}  // namespace template_detail

FormResult<std::vector<double>> number_list_from_values(JsonArray elements) {
    return form_read_list<double>(std::move(elements), [](JsonValue&& e) { return form_f64(e); });
}

std::size_t Template::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

FormResult<Template> Template::from_value(JsonValue value) {
    // The mask and the type name are repeated in from_json below; change them in both places, or
    // the two routes will treat the same template differently.
    return form_read_record(std::move(value), Template{}, keys, 0b11111, "struct Template",
                            [](Template& t, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                // Cases are positions in keys, and default stands for the last of
                                // the ten, index 9. A new key therefore needs its own case here
                                // and in from_json, or its value would land in category.
                                switch (i) {
                                case 0: return form_set(t.key, form_text(std::move(v)));
                                case 1: return form_set(t.name, form_text(std::move(v)));
                                case 2: return form_set(t.about, form_text(std::move(v)));
                                case 3: return form_set(t.aspect, template_detail::aspect_from_value(std::move(v)));
                                // Takes two steps: the value must first prove to be an array, and
                                // then its elements are read as numbers. Each step can fail with
                                // its own error. The titles below work the same way.
                                case 4: {
                                    auto list = form_array(std::move(v), json_expect_list);
                                    if (!list) return std::unexpected(std::move(list.error()));
                                    return form_set(t.slots, number_list_from_values(std::move(*list)));
                                }
                                case 5: return form_set(t.transition, transition_kind_from_value(v));
                                case 6: return form_set(t.filter, form_opt_text(std::move(v)));
                                case 7: {
                                    auto list = form_array(std::move(v), "a sequence of titles");
                                    if (!list) return std::unexpected(std::move(list.error()));
                                    return form_set(t.titles, Title::list_from_values(std::move(*list)));
                                }
                                case 8: return form_set(t.motion, form_opt_text(std::move(v)));
                                default: return form_set(t.category, form_opt_text(std::move(v)));
                                }
                            });
}

FormResult<FrameFormat> frame_format_from_json(JsonReader& r) {
    (void)r.peek();
    // Taken before read_string moves past the text, so an unknown shape is reported where its
    // value stands and not behind it.
    const JsonPos at = r.pos();
    auto text = r.read_string();
    if (!text) return std::unexpected(std::move(text.error()));
    auto format = FrameFormat::parse(*text);
    if (!format) return std::unexpected(json_error_at(unknown_frame_shape(*text), at));
    return *format;
}

// Used for the three optional texts of a template: filter, motion and category.
FormResult<std::optional<std::string>> optional_text_from_json(JsonReader& r) { return doc_opt_text(r); }

FormResult<Template> Template::from_json(JsonReader& r) {
    // The callback fills this through its reference capture; if the read fails, the partly filled
    // template is dropped.
    Template t;
    auto read = doc_read_record(r, "struct Template", keys, 0b11111, "struct Template with 10 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(t.key, r.read_string());
                                    case 1: return doc_set(t.name, r.read_string());
                                    case 2: return doc_set(t.about, r.read_string());
                                    case 3: return doc_set(t.aspect, frame_format_from_json(r));
                                    case 4: return doc_set(t.slots, doc_number_list(r));
                                    case 5: return doc_set(t.transition, transition_kind_from_json(r));
                                    case 6: return doc_set(t.filter, optional_text_from_json(r));
                                    case 7: return doc_set(t.titles, Title::list_from_json(r));
                                    case 8: return doc_set(t.motion, optional_text_from_json(r));
                                    default: return doc_set(t.category, optional_text_from_json(r));
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return t;
}

FormResult<Template> Template::from_json(std::string_view text) {
    // The lambda selects the overload: from_json also exists for text, so its bare name could not
    // be passed here.
    return doc_read_whole(text, [](JsonReader& r) { return Template::from_json(r); });
}

FormResult<std::vector<Template>> Template::list_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) -> FormResult<std::vector<Template>> {
        std::vector<Template> out;
        // The callback runs for one element at a time and appends it only after a full read. One
        // bad template fails the whole list.
        auto list = doc_read_list(r, "a sequence of templates", [&]() -> FormResult<void> {
            auto t = Template::from_json(r);
            if (!t) return std::unexpected(std::move(t.error()));
            out.push_back(std::move(*t));
            return {};
        });
        if (!list) return std::unexpected(std::move(list.error()));
        return out;
    });
}

std::size_t LibraryItem::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

FormResult<LibraryItem> LibraryItem::from_value(JsonValue value) {
    // Has a counterpart in library_item_read, with the same mask and the same case order; keep the
    // two in step.
    return form_read_record(std::move(value), LibraryItem{}, keys, 0b11, "struct LibraryItem",
                            [](LibraryItem& l, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(l.title, form_text(std::move(v)));
                                case 1: return form_set(l.file, form_text(std::move(v)));
                                case 2: return form_set(l.mood, form_text(std::move(v)));
                                case 3: return form_set(l.group, form_text(std::move(v)));
                                default: return form_set(l.seconds, form_f64(v));
                                }
                            });
}

FormResult<std::vector<LibraryItem>> LibraryItem::list_from_values(JsonArray elements) {
    return form_read_list<LibraryItem>(std::move(elements),
                                       [](JsonValue&& e) { return LibraryItem::from_value(std::move(e)); });
}

namespace template_detail {
// The single record reader behind both the streaming read_next and the text version of from_json.
FormResult<LibraryItem> library_item_read(JsonReader& r) {
    LibraryItem l;
    auto read = doc_read_record(r, "struct LibraryItem", LibraryItem::keys, 0b11, "struct LibraryItem with 5 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(l.title, r.read_string());
                                    case 1: return doc_set(l.file, r.read_string());
                                    case 2: return doc_set(l.mood, r.read_string());
                                    case 3: return doc_set(l.group, r.read_string());
                                    default: return doc_set(l.seconds, r.read_double());
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return l;
}
}  // namespace template_detail

// Has three outcomes: an error, an empty optional at the end of the array, or an item. The caller
// must have opened the array first, as list_from_json does. For [A, B] three calls give A, B and
// then empty, so a caller can handle items one by one without holding the list.
FormResult<std::optional<LibraryItem>> LibraryItem::read_next(JsonReader& r) {
    auto more = r.next_element();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return std::optional<LibraryItem>();
    auto l = template_detail::library_item_read(r);
    if (!l) return std::unexpected(std::move(l.error()));
    return std::optional<LibraryItem>(std::move(*l));
}

FormResult<std::vector<LibraryItem>> LibraryItem::list_from_json(JsonReader& r) {
    if (auto b = r.begin_array(json_expect_list); !b) return std::unexpected(std::move(b.error()));
    std::vector<LibraryItem> out;
    while (true) {
        auto next = read_next(r);
        if (!next) return std::unexpected(std::move(next.error()));
        // The outer result was checked above; this tests the optional inside it, and empty means
        // the array has ended.
        if (!*next) return out;
        out.push_back(std::move(**next));
    }
}

FormResult<LibraryItem> LibraryItem::from_json(std::string_view text) {
    // library_item_read has one signature, so it can be passed directly without a lambda.
    return doc_read_whole(text, template_detail::library_item_read);
}

FormResult<std::vector<LibraryItem>> LibraryItem::list_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) { return LibraryItem::list_from_json(r); });
}

FormResult<FreeLibrary> free_library_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) -> FormResult<FreeLibrary> {
        FreeLibrary lib;
        auto read = doc_read_record(r, "struct FreeLibrary", FreeLibrary::keys, 0, "struct FreeLibrary with 3 elements",
                                    [&](std::size_t i) -> JsonResult<void> {
                                        // Index 0 is music, 1 is sounds and anything else
                                        // stickers, so a fourth key would overwrite the stickers
                                        // unless this choice grows with it.
                                        auto& list = i == 0 ? lib.music : i == 1 ? lib.sounds : lib.stickers;
                                        return doc_set(list, LibraryItem::list_from_json(r));
                                    });
        if (!read) return std::unexpected(std::move(read.error()));
        return lib;
    });
}

FormResult<CatalogKind> catalog_kind_from_json(JsonReader& r) { return doc_enum<CatalogKind>(r, catalog_kind_names); }

std::size_t CatalogItem::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

// The other catalog functions all reach items through this one, so the id check at its end applies
// to single items, bare lists and whole catalogs.
FormResult<CatalogItem> CatalogItem::read(JsonReader& r) {
    CatalogItem c;
    auto read = doc_read_record(r, "struct CatalogItem", keys, 0b111, "struct CatalogItem with 8 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(c.id, r.read_string());
                                    case 1: return doc_set(c.kind, catalog_kind_from_json(r));
                                    case 2: return doc_set(c.name, r.read_string());
                                    case 3: return doc_set(c.about, r.read_string());
                                    // Kept as a JSON tree of any shape; nothing here looks into
                                    // it.
                                    case 4: return doc_set(c.data, r.read_value());
                                    case 5: return doc_set(c.files, doc_text_list(r));
                                    case 6: return doc_set(c.license, r.read_string());
                                    default: return doc_set(c.sha256, doc_text_list(r));
                                    }
                                });
    // The id is tested only after the whole record is read, because its key may stand anywhere in
    // the object.
    if (!read) return std::unexpected(std::move(read.error()));
    // The id names the item's file or folder in the content folder: it must stay a plain name there.
    if (c.id.empty() || c.id == "." || c.id.find_first_of("/\\") != std::string::npos ||
        c.id.find("..") != std::string::npos)
        return std::unexpected("catalog item id \"" + c.id + "\" is not a plain name");
    // Ids such as "intro.v2" or ".intro" get this far. "", ".", "a/b" and "a..b" do not, the last
    // because two dots in a row are refused anywhere in the name.
    return c;
}

FormResult<CatalogItem> CatalogItem::from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) { return CatalogItem::read(r); });
}

namespace template_detail {
// An item whose id is refused fails the whole list; it is not skipped.
FormResult<std::vector<CatalogItem>> catalog_items_from_json(JsonReader& r) {
    std::vector<CatalogItem> out;
    auto list = doc_read_list(r, "a sequence of catalog items", [&]() -> FormResult<void> {
        auto c = CatalogItem::read(r);
        if (!c) return std::unexpected(std::move(c.error()));
        out.push_back(std::move(*c));
        return {};
    });
    if (!list) return std::unexpected(std::move(list.error()));
    return out;
}
}  // namespace template_detail

// Expects a bare array, whereas catalog_from_json expects an object that holds the array.
FormResult<std::vector<CatalogItem>> CatalogItem::list_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) { return template_detail::catalog_items_from_json(r); });
}

FormResult<Catalog> Catalog::read(JsonReader& r) {
    Catalog c;
    // There is a single key, so the callback ignores the index. A second key would need a switch
    // as in the other records.
    auto read = doc_read_record(
        r, "struct Catalog", keys, 0, "struct Catalog with 1 element",
        [&](std::size_t) -> JsonResult<void> { return doc_set(c.items, template_detail::catalog_items_from_json(r)); });
    if (!read) return std::unexpected(std::move(read.error()));
    return c;
}

FormResult<Catalog> catalog_from_json(std::string_view text) {
    return doc_read_whole(text, [](JsonReader& r) { return Catalog::read(r); });
}

}  // namespace core
