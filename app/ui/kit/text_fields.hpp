#pragma once
// The editor's text fields: the placeholder each shows, its shape and how it starts. The panels
// that own them create them through these helpers and react to their events.

#include <array>
#include <string>
#include <string_view>

#include "app/vexel/kit/text_input.hpp"

namespace app::kit {

enum class FieldShape : uint8_t { Single, Area };

// A new field: a single-line one starts with its whole text selected, a text area with the caret
// at the start.
gui::Entity<TextInput> new_text_field(gui::App& app, std::string placeholder, FieldShape shape,
                                      std::string initial = {});

struct TextFieldRow {
    std::string_view placeholder;
    FieldShape shape;
    bool select_all_on_focus = false;
};

// Every fixed placeholder of the editor's fields, with the field's shape.
inline constexpr std::array<TextFieldRow, 24> text_field_rows = {{
    {"0:00 Intro", FieldShape::Area},
    {"1:23 or 1:23:12", FieldShape::Single},
    {"Project name", FieldShape::Single},
    {"Search: captions, music, speed\u2026", FieldShape::Single},
    {"Track name", FieldShape::Single},
    {"The post will appear here. You can also just type one.", FieldShape::Area},
    {"Paste the new key", FieldShape::Single},
    {"https://\u2026", FieldShape::Single},
    {"Ask Korvane\u2026", FieldShape::Single},
    {"Type something", FieldShape::Single},
    {"Your name or business, e.g. Maya's Kitchen", FieldShape::Single},
    {"#RRGGBB", FieldShape::Single, true},
    {"Search music and sounds\u2026", FieldShape::Single},
    {"Search: arrow, number, circle\u2026", FieldShape::Single},
    {"Search: tape, heart, glow, funny\u2026", FieldShape::Single},
    {"Paste the lyrics, one line per line.", FieldShape::Area},
    {"Type or paste what the voice should say.", FieldShape::Area},
    {"Title (optional)", FieldShape::Single},
    {"What do you like, what could be better?", FieldShape::Area},
    {"Your name", FieldShape::Single},
    {"Email, if you'd like a reply (optional)", FieldShape::Single},
    {"What went wrong?", FieldShape::Area},
    {"What were you doing? (optional)", FieldShape::Area},
    {"Email, so we can reply (optional)", FieldShape::Single},
}};

// The placeholder built when the field is made.
std::string server_key_placeholder(bool key_saved);

// A field of the table by its placeholder (its shape and focus behaviour from the row).
gui::Entity<TextInput> new_table_field(gui::App& app, std::string_view placeholder, std::string initial = {});

}  // namespace app::kit
