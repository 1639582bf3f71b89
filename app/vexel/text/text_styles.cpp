// Text style commands: one patch on the merged style of titles, captions or selected graphics.
#include <algorithm>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "media/text/font_book.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace text_styles_detail {

using namespace appearance_detail;

// Keys missing from the stored object keep the base's values. A clip that has no style object yet
// gets the base unchanged.
core::TextStyle merged(const core::JsonValue& stored, core::TextStyle base) {
    if (!stored.is_object()) return base;
    return core::TextStyle::merge_json(std::move(base), stored);
}

// Writes all 20 style keys. Entries of other features kept in the style object (an infographic's
// "diagram") stay: dropping them would wipe the clip's drawing on a font change.
void write_back(core::JsonValue& stored, const core::TextStyle& style) {
    core::JsonValue out = style.to_value();
    if (!out.is_object()) {
        // A style that has no object form clears the stored value, other features' entries
        // included.
        stored = core::JsonValue();
        return;
    }
    if (stored.is_object()) {
        for (const auto& [key, value] : stored.as_object()) {
            // An index at or past the number of keys means the key is not a style field. Known
            // fields are skipped because `out` already holds their new values, and the old ones
            // must not come back.
            if (core::TextStyle::field_index(key) >= core::TextStyle::keys.size()) out.as_object().insert(key, value);
        }
    }
    // Assigned last, since the loop above still reads the old object.
    stored = std::move(out);
}

// Merges first and patches second, so a toggle or size step starts from the value in effect, even
// one the clip never stored. The write stores the base's defaults in the clip too, so titles and
// captions each need their own base. Other kinds of clip are left alone.
void restyle_clip(core::Clip& c, const core::TextStyle& base, const StylePatch& patch) {
    core::JsonValue* stored = nullptr;
    if (auto* t = c.get_if<core::TextClip>()) stored = &t->style;
    else if (auto* k = c.get_if<core::CaptionClip>()) stored = &k->style;
    if (stored == nullptr) return;
    core::TextStyle style = merged(*stored, base);
    patch(style);
    write_back(*stored, style);
}

bool is_graphic(const core::Clip& c) {
    const auto* t = c.get_if<core::TextClip>();
    return t != nullptr && merged(t->style, core::TextStyle::default_style()).graphic.has_value();
}

StylePatch size_step(bool bigger, float limit) {
    return [bigger, limit](core::TextStyle& s) {
        s.size = bigger ? std::min(s.size * 1.15f, limit) : std::max(s.size / 1.15f, 0.015f);
    };
}

}  // namespace text_styles_detail

using namespace text_styles_detail;

// Keeps the order of the edit targets and skips ids that no longer name a clip.
std::vector<std::string> selected_graphics(const Vexel& v) {
    std::vector<std::string> out;
    for (std::string& id : edit_targets(v)) {
        const core::Clip* c = clip_by_id(project_of(v), id);
        if (c != nullptr && is_graphic(*c)) out.push_back(std::move(id));
    }
    return out;
}

void restyle_selected_graphics(Vexel& v, const StylePatch& patch) {
    const std::vector<std::string> ids = selected_graphics(v);
    // Leaves before the edit starts, so a command without a graphic to change does not open an
    // undo step.
    if (ids.empty()) return;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : ids) {
            // Looked up again in the project the edit hands over; pointers from the search above
            // belong to the view's project.
            core::Clip* c = clip_by_id(p, id);
            if (c == nullptr || !is_graphic(*c)) continue;
            restyle_clip(*c, core::TextStyle::default_style(), patch);
        }
    });
}

// Chooses what a style command reaches: with several clips selected, the graphics among them; with
// one caption, every caption of the project; with one title, that title. Without a primary
// selection nothing happens.
void restyle_text(Vexel& v, const StylePatch& patch) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    // With several clips selected only the drawn shapes among them change; plain titles and
    // captions keep their style.
    if (edit_targets(v).size() >= 2) {
        restyle_selected_graphics(v, patch);
        return;
    }
    // Copied so the edit does not rely on a pointer into the view's state.
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        const core::Clip* first = clip_by_id(p, id);
        if (first != nullptr && first->is<core::CaptionClip>()) {
            // The patch runs on each caption's own style. A toggle therefore flips each one
            // separately: if one has a box and another has none, they swap.
            p.clips.edit_of_kind(core::ClipKind::Caption, [&patch](core::Clip& c) {
                restyle_clip(c, core::TextStyle::uppercase_default(), patch);
            });
        } else if (first != nullptr && first->is<core::TextClip>()) {
            restyle_clip(p.clips.at(id), core::TextStyle::default_style(), patch);
        }
    });
}

// Changes the listed titles inside one edit, whatever is selected. Missing ids and clips that are
// not titles are passed over.
void restyle_titles(Vexel& v, std::span<const std::string> ids, const StylePatch& patch) {
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : ids) {
            core::Clip* c = clip_by_id(p, id);
            if (c != nullptr && c->is<core::TextClip>()) restyle_clip(*c, core::TextStyle::default_style(), patch);
        }
    });
}

// Uses the same bases as the restyling code, so the size shown is the one the next step starts
// from. Clips without text style give nothing.
std::optional<float> shown_text_size(const core::Clip& clip) {
    if (const auto* t = clip.get_if<core::TextClip>()) return merged(t->style, core::TextStyle::default_style()).size;
    if (const auto* k = clip.get_if<core::CaptionClip>())
        return merged(k->style, core::TextStyle::uppercase_default()).size;
    return std::nullopt;
}

// Steps through the font table and wraps: after the last font comes the first. A font not in the
// table counts as the first entry, so the second one follows. An empty table returns the font as
// given.
std::string next_font_id(std::string_view font) {
    const auto table = media::font_table();
    if (table.empty()) return std::string(font);
    std::size_t i = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (table[k].id == font) {
            i = k;
            break;
        }
    }
    return std::string(table[(i + 1) % table.size()].id);
}

void apply_style_word(core::TextStyle& style, std::string_view word) {
    // Each word changes one field and leaves the others. A word not listed here, including a
    // misspelt one, falls to the last branch and removes the box.
    if (word == "box") style.background = "#000000cc";
    else if (word == "shadow") style.shadow = true;
    else if (word == "no-shadow") style.shadow = false;
    else if (word == "outline") style.outline = true;
    else if (word == "no-outline") style.outline = false;
    else if (word == "uppercase") style.uppercase = true;
    else if (word == "normal-case") style.uppercase = false;
    else style.background.reset();
}

void edit_with_undo_text_accent(Vexel& v, core::Accent accent) {
    restyle_text(v, [accent](core::TextStyle& s) { s.accent = accent; });
}
void edit_with_undo_text_motion(Vexel& v, core::Loop motion) {
    restyle_text(v, [motion](core::TextStyle& s) { s.motion = motion; });
}
void edit_with_undo_text_animation(Vexel& v, bool in_side, core::Anim anim) {
    restyle_text(v, [in_side, anim](core::TextStyle& s) { (in_side ? s.anim_in : s.anim_out) = anim; });
}
void edit_with_undo_text_animation_in(Vexel& v, core::Anim anim) { edit_with_undo_text_animation(v, true, anim); }
void edit_with_undo_text_animation_out(Vexel& v, core::Anim anim) { edit_with_undo_text_animation(v, false, anim); }
// The limit is not read when shrinking, so 0 has no effect here.
void edit_with_undo_text_smaller(Vexel& v) { restyle_text(v, size_step(false, 0.0f)); }
void edit_with_undo_text_bigger(Vexel& v) { restyle_text(v, size_step(true, 0.2f)); }
void edit_with_undo_text_colour(Vexel& v, std::string_view colour) {
    // The patch owns a copy of the text, so it does not depend on the caller's buffer.
    restyle_text(v, [c = std::string(colour)](core::TextStyle& s) { s.color = c; });
}
void edit_with_undo_text_slot_colour(Vexel& v, std::string_view slot, std::string_view colour) {
    restyle_text(
        v, [sl = std::string(slot), c = std::string(colour)](core::TextStyle& s) { s.set_colour_by_role(sl, c); });
}
void edit_with_undo_text_toggle_box(Vexel& v) {
    restyle_text(v, [](core::TextStyle& s) {
        // Switching the box off forgets its colour; switching it on again gives #000000, whatever
        // it was before.
        if (s.background) s.background.reset();
        else s.background = "#000000";
    });
}
void edit_with_undo_text_toggle_outline(Vexel& v) {
    restyle_text(v, [](core::TextStyle& s) { s.outline = !s.outline; });
}
void edit_with_undo_text_toggle_shadow(Vexel& v) {
    restyle_text(v, [](core::TextStyle& s) { s.shadow = !s.shadow; });
}
void edit_with_undo_text_toggle_caps(Vexel& v) {
    restyle_text(v, [](core::TextStyle& s) { s.uppercase = !s.uppercase; });
}
void edit_with_undo_text_set_font(Vexel& v, std::string_view font_id) {
    restyle_text(v, [f = std::string(font_id)](core::TextStyle& s) { s.font = f; });
}
void edit_with_undo_text_style_word(Vexel& v, std::string_view word) {
    restyle_text(v, [w = std::string(word)](core::TextStyle& s) { apply_style_word(s, w); });
}
// Each graphic moves on from its own font, so a mixed selection stays mixed.
void edit_with_undo_text_font(Vexel& v) {
    restyle_selected_graphics(v, [](core::TextStyle& s) { s.font = next_font_id(s.font); });
}
// Graphics may grow to 0.4, twice the limit of the ordinary text command.
void edit_with_undo_graphic_text_bigger(Vexel& v) { restyle_selected_graphics(v, size_step(true, 0.4f)); }

}  // namespace app
