#include "core/forms/template.hpp"

namespace core {

namespace template_detail {

template <std::size_t N>
std::size_t index_of(const std::array<std::string_view, N>& keys, std::string_view key) {
    std::size_t i = 0;
    while (i < N && keys[i] != key) ++i;
    return i;
}

FormResult<FrameFormat> aspect_from_value(JsonValue&& v) {
    auto text = form_text(std::move(v));
    if (!text) return std::unexpected(std::move(text.error()));
    auto format = FrameFormat::parse(*text);
    if (!format) return std::unexpected(unknown_frame_shape(*text));
    return *format;
}

template <class T, class F>
FormResult<std::vector<T>> list_from_text(std::string_view text, F&& read_one) {
    auto v = form_value_from_text(text);
    if (!v) return std::unexpected(std::move(v.error()));
    auto list = form_array(std::move(*v), json_expect_list);
    if (!list) return std::unexpected(std::move(list.error()));
    return form_read_list<T>(std::move(*list), std::forward<F>(read_one));
}

FormResult<CatalogItem> catalog_item_from_value(JsonValue value) {
    return form_read_record(std::move(value), CatalogItem{}, CatalogItem::keys, 0b111, "struct CatalogItem",
                            [](CatalogItem& c, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(c.id, form_text(std::move(v)));
                                case 1: return form_set(c.kind, form_enum_as<CatalogKind>(v, catalog_kind_names));
                                case 2: return form_set(c.name, form_text(std::move(v)));
                                case 3: return form_set(c.about, form_text(std::move(v)));
                                case 4: c.data = std::move(v); return {};
                                case 5: return form_set(c.files, form_text_list(std::move(v)));
                                case 6: return form_set(c.license, form_text(std::move(v)));
                                default: return form_set(c.sha256, form_text_list(std::move(v)));
                                }
                            });
}

}  // namespace template_detail

FormResult<std::vector<double>> number_list_from_values(JsonArray elements) {
    return form_read_list<double>(std::move(elements), [](JsonValue&& e) { return form_f64(e); });
}

std::size_t Template::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

FormResult<Template> Template::from_value(JsonValue value) {
    return form_read_record(
        std::move(value), Template{}, keys, 0b11111, "struct Template",
        [](Template& t, std::size_t i, JsonValue&& v) -> FormResult<void> {
            switch (i) {
            case 0: return form_set(t.key, form_text(std::move(v)));
            case 1: return form_set(t.name, form_text(std::move(v)));
            case 2: return form_set(t.about, form_text(std::move(v)));
            case 3: return form_set(t.aspect, template_detail::aspect_from_value(std::move(v)));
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

FormResult<Template> Template::from_json(std::string_view text) {
    auto v = form_value_from_text(text);
    if (!v) return std::unexpected(std::move(v.error()));
    return from_value(std::move(*v));
}

FormResult<std::vector<Template>> Template::list_from_json(std::string_view text) {
    return template_detail::list_from_text<Template>(text, [](JsonValue&& e) { return Template::from_value(std::move(e)); });
}

std::size_t LibraryItem::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

FormResult<LibraryItem> LibraryItem::from_value(JsonValue value) {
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

FormResult<LibraryItem> LibraryItem::from_json(std::string_view text) {
    auto v = form_value_from_text(text);
    if (!v) return std::unexpected(std::move(v.error()));
    return from_value(std::move(*v));
}

FormResult<std::vector<LibraryItem>> LibraryItem::list_from_json(std::string_view text) {
    return template_detail::list_from_text<LibraryItem>(
        text, [](JsonValue&& e) { return LibraryItem::from_value(std::move(e)); });
}

FormResult<CatalogKind> catalog_kind_from_name(std::string_view name) {
    return form_enum_named<CatalogKind>(name, catalog_kind_names);
}

FormResult<CatalogKind> catalog_kind_from_json(JsonReader& r) {
    auto v = form_value_from_reader(r);
    if (!v) return std::unexpected(std::move(v.error()));
    return form_enum_as<CatalogKind>(*v, catalog_kind_names);
}

std::size_t CatalogItem::field_index(std::string_view key) { return template_detail::index_of(keys, key); }

FormResult<CatalogItem> CatalogItem::from_json(std::string_view text) {
    auto v = form_value_from_text(text);
    if (!v) return std::unexpected(std::move(v.error()));
    return template_detail::catalog_item_from_value(std::move(*v));
}

FormResult<std::vector<CatalogItem>> CatalogItem::list_from_json(std::string_view text) {
    return template_detail::list_from_text<CatalogItem>(text, template_detail::catalog_item_from_value);
}

}  // namespace core
