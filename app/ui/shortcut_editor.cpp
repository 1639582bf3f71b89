/*
 * Draws the key chips of the shortcut table and turns clicks on them into changes of the key map.
 * Each build reads the commands, their current keys and the capture state anew, so a chip holds no
 * state of its own. A click begins a capture and moves the keyboard focus to the view; the next
 * press then comes in through capture_shortcut_key, and the chip shows a prompt for as long as the
 * capture waits on it. Handlers run after the build is over, so they keep a weak view and their
 * own copies of the command and position.
 */
#include "app/ui/shortcut_editor.hpp"

#include "gui/tab_focus.hpp"

#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/window_links.hpp"
#include "gui/app.hpp"

namespace app {

// Without a window the capture still begins but the focus stays where it is, so presses reach it
// only if the view already has the keyboard.
void begin_shortcut_capture(Vexel& v, gui::Window* window, std::string id, CaptureKind kind, std::size_t index) {
    shortcuts_of(v).capture.begin(std::move(id), kind, index);
    if (window) gui::focus(*window, links_of(v).focus_handle);
}

bool capture_shortcut_key(Vexel& v, const gui::Keystroke& press) { return shortcuts_of(v).capture.key_down(press); }

void choose_shortcut_preset(Vexel& v, std::size_t index) {
    // This comes first because a waiting capture names a key by its position, and after the preset
    // is applied that position may hold another key or none.
    shortcuts_of(v).capture.cancel();
    keymap().apply_preset(index);
}

namespace {

// The look of a key chip and of the add button; while capturing into it, accent-tinted.
gui::Div key_box(std::string id, bool capturing) {
    auto box = gui::div()
                   .id(id)
                   .relative()
                   .p_x(gui::rems(0.375f))
                   .p_y(gui::px(2))
                   .rounded(5)
                   .border(1)
                   .border_color(capturing ? kit::ACCENT : kit::LINE)
                   .bg(capturing ? gui::with_alpha(kit::ACCENT, 0x24) : kit::RAISED)
                   .text_size(gui::px(11.5f))
                   .cursor(gui::Cursor::PointingHand);
    // While it waits for a key, Tab, Space and Enter are keys to take, not moves through the window.
    if (capturing) box.with(gui::takes_every_key());
    // The id is needed once more here, so the chain above copies it and must not move it.
    return qa_probe(kit::hover_border_muted(std::move(box)), id);
}

constexpr std::string_view kPressAKey = "Press a key\u2026";

}  // namespace

// A key is known by its position, in the chip's id as in both handlers: two keys give chips ending
// in `-0` and `-1`, and when the first is gone the other is drawn as `-0`. A command without keys
// gives no chips.
std::vector<gui::AnyElement> key_chips(const Vexel& v, const gui::WeakEntity<Vexel>& view, std::string_view id) {
    std::vector<gui::AnyElement> chips;
    const std::vector<std::string> keys = keymap().current_keys(id);
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const bool capturing = shortcuts_of(v).capture.waits_on_key(std::string(id), n);
        const std::string chip_id = "key-" + std::string(id) + "-" + std::to_string(n);
        gui::Div chip = key_box(chip_id, capturing);
        // `id` is only a view of the caller's text, so each handler makes a string of its own to
        // last until the click.
        chip.on_click([view, command = std::string(id), n](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                (void)with_vexel(app, view,
                                 [&](Vexel& x) { begin_shortcut_capture(x, &w, command, CaptureKind::Replace, n); });
            })
            .on_mouse_down(
                gui::MouseButton::Right,
                [view, command = std::string(id), n](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                    (void)with_vexel(app, view, [&](Vexel& x) { shortcuts_of(x).capture.remove_key(command, n); });
                })
            .child(gui::text(capturing ? std::string(kPressAKey) : key_string_label(keys[n])));
        chips.push_back(kit::with_tip(
            std::move(chip), kit::tip_text("Click, then press the new key. Right-click to take this key away.")));
    }
    return chips;
}

// Gives all rows of the group, not one; a group that no command carries gives an empty list.
std::vector<gui::AnyElement> shortcut_row(const Vexel& v, const gui::WeakEntity<Vexel>& view, std::string_view group) {
    std::vector<gui::AnyElement> rows;
    for (const ShortcutCommand& row : shortcut_commands()) {
        if (row.group != group) continue;
        const std::string id(row.id);
        // The same minimum width as the key column in mouse_help_rows, so that the descriptions of
        // both can line up.
        auto cell = gui::div().flex_row().items_center().min_w(gui::px(150)).gap(gui::rems(0.25f));
        for (gui::AnyElement& chip : key_chips(v, view, id)) cell.child(std::move(chip));
        const bool adding = shortcuts_of(v).capture.waits_on_add(id);
        // The ending `-add` keeps this id apart from the chips' ids, which end in a number.
        gui::Div add = key_box("key-" + id + "-add", adding);
        add.text_color(kit::DIM)
            .on_click([view, id](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                (void)with_vexel(app, view, [&](Vexel& x) { begin_shortcut_capture(x, &w, id, CaptureKind::Add); });
            })
            .child(gui::text(adding ? std::string(kPressAKey) : std::string("+")));
        cell.child(kit::with_tip(std::move(add), kit::tip_text("Add another key for this")));
        rows.push_back(gui::div()
                           .flex_row()
                           .items_center()
                           .gap(gui::rems(0.75f))
                           .child(std::move(cell))
                           .child(gui::div()
                                      .text_size(gui::px(12.5f))
                                      .text_color(kit::MUTED)
                                      .child(gui::text(std::string(row.label)))));
    }
    return rows;
}

gui::AnyElement preset_chip(const gui::WeakEntity<Vexel>& view, std::size_t index) {
    const auto presets = shortcut_presets();
    const bool active = keymap().active_preset() == index;
    // An index past the last preset gives an empty label instead of a read beyond the table; with
    // three presets, 3 is the first such index.
    const std::string name = index < presets.size() ? std::string(presets[index].name) : std::string();
    gui::Div chip = kit::chip("keys-preset-" + std::to_string(index), name, active);
    chip.on_click([view, index](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, [&](Vexel& x) { choose_shortcut_preset(x, index); });
    });
    return kit::hover_border_line(std::move(chip));
}

std::vector<gui::AnyElement> mouse_help_rows(std::span<const std::pair<std::string_view, std::string_view>> rows) {
    std::vector<gui::AnyElement> out;
    for (const auto& [keys, description] : rows) {
        out.push_back(gui::div()
                          .flex_row()
                          .items_center()
                          .gap(gui::rems(0.75f))
                          .child(gui::div()
                                     .min_w(gui::px(150))
                                     .text_size(gui::px(11.5f))
                                     .text_color(kit::TEXT)
                                     .child(gui::text(kit::key_symbols_to_words(keys))))
                          .child(gui::div()
                                     .text_size(gui::px(12.5f))
                                     .text_color(kit::MUTED)
                                     .child(gui::text(std::string(description)))));
    }
    return out;
}

}  // namespace app
