/*
 * Creates TextInput entities, either with a shape given by the caller or with one looked up by
 * placeholder. The lookup goes through the plain way and then updates the new entity, so both
 * kinds of field start alike.
 */
#include "app/ui/kit/text_fields.hpp"

namespace app::kit {

gui::Entity<TextInput> new_text_field(gui::App& app, std::string placeholder, FieldShape shape, std::string initial) {
    return app.new_entity<TextInput>([&](TextInput::Cx&) {
        TextInput t(std::move(placeholder), std::move(initial));
        if (shape == FieldShape::Area) {
            t.multiline = true;
            t.selected_range = {0, 0};
        }
        return t;
    });
}

gui::Entity<TextInput> new_table_field(gui::App& app, std::string_view placeholder, std::string initial) {
    FieldShape shape = FieldShape::Single;
    bool select_all = false;
    // A placeholder missing from the table gives a single-line field without select-all; of two
    // equal rows the later would win.
    for (const TextFieldRow& row : text_field_rows) {
        if (row.placeholder != placeholder) continue;
        shape = row.shape;
        select_all = row.select_all_on_focus;
    }
    auto field = new_text_field(app, std::string(placeholder), shape, std::move(initial));
    if (select_all) field.update(app, [](TextInput& t, TextInput::Cx&) { t.select_all_on_focus = true; });
    return field;
}

std::string server_key_placeholder(bool key_saved) {
    return key_saved ? "A key is saved: paste a new one to replace it" : "Key (if the server needs one)";
}

}  // namespace app::kit
