/*
 * Builds the menu tables for the window's own menu bar and turns key bindings and labels into the
 * strings shown or looked up beside them. The tables are plain data: a label tied to an action
 * type, with separators between groups. A menu is addressed by its place in the list, so the order
 * in which the menus are pushed matters to the code that holds such an index. The text functions
 * keep no state and work from their arguments alone.
 */
#include "app/vexel/workspace/menus.hpp"

#include "app/vexel/shortcuts/actions.hpp"
#include "base/unicode.hpp"

namespace app {

const std::vector<gui::Menu>& app_menus() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid from one frame to the next.
    static const std::vector<gui::Menu> menus = build_app_menus();
    return menus;
}

std::vector<gui::Menu> build_app_menus() {
    using gui::MenuItem;
    using gui::OsAction;
    const auto sep = [] { return MenuItem::separator_item(); };
    // MenuBarState::open_menu is an index into this list: 0 is File and 4 is Help. A menu inserted
    // in the middle shifts the index of those after it.
    std::vector<gui::Menu> menus;
    menus.push_back(
        {"File",
         {MenuItem::action_item<vexel::NewProject>("New Project"),
          MenuItem::action_item<vexel::OpenProject>("Open Project…"), sep(),
          MenuItem::action_item<vexel::SaveProject>("Save"), MenuItem::action_item<vexel::SaveProjectAs>("Save As…"),
          sep(), MenuItem::action_item<vexel::ImportMedia>("Add Videos, Photos or Music…"),
          MenuItem::action_item<vexel::ExportVideo>("Export Video…"), sep(),
          MenuItem::action_item<vexel::ShowProjectsFolder>("Show Projects Folder"),
          MenuItem::action_item<vexel::GoHome>("Back to Home"), sep(),
          MenuItem::action_item<vexel::ShowSettings>("Settings…"), MenuItem::action_item<app::Quit>("Exit")}});
    menus.push_back({"Edit",
                     {MenuItem::action_item<vexel::Undo>("Undo", OsAction::Undo),
                      MenuItem::action_item<vexel::Redo>("Redo", OsAction::Redo), sep(),
                      MenuItem::action_item<vexel::CutClips>("Cut", OsAction::Cut),
                      MenuItem::action_item<vexel::CopyClips>("Copy", OsAction::Copy),
                      MenuItem::action_item<vexel::PasteClips>("Paste", OsAction::Paste),
                      MenuItem::action_item<vexel::DuplicateClip>("Duplicate"), sep(),
                      MenuItem::action_item<vexel::Split>("Split at Playhead"),
                      MenuItem::action_item<vexel::DeleteSelection>("Delete"),
                      MenuItem::action_item<vexel::RippleDelete>("Ripple Delete"),
                      MenuItem::action_item<vexel::SelectAll>("Select All", OsAction::SelectAll)}});
    menus.push_back(
        {"View",
         {MenuItem::action_item<vexel::ToggleBigPreview>("Big Preview"), sep(),
          MenuItem::action_item<vexel::ZoomIn>("Zoom In"), MenuItem::action_item<vexel::ZoomOut>("Zoom Out"),
          MenuItem::action_item<vexel::ZoomToFit>("Zoom to Fit")}});
    menus.push_back(
        {"Playback",
         {MenuItem::action_item<vexel::PlayPause>("Play / Pause"),
          MenuItem::action_item<vexel::GoToStart>("Go to Start"), MenuItem::action_item<vexel::GoToEnd>("Go to End")}});
    menus.push_back({"Help",
                     {MenuItem::action_item<vexel::ShowShortcuts>("Features and Shortcuts"),
                      MenuItem::action_item<vexel::ShowTour>("Show the Tour Again"), sep(),
                      MenuItem::action_item<vexel::RateKorvane>("Rate Korvane…"),
                      MenuItem::action_item<vexel::ReportProblem>("Report a Problem…"),
                      MenuItem::action_item<vexel::ContactSupport>("Contact Support…"),
                      MenuItem::action_item<vexel::CheckForUpdates>("Check for Updates")}});
    return menus;
}

std::optional<std::string> menu_shortcut_text(std::span<const gui::KeyBinding* const> bindings) {
    for (const gui::KeyBinding* b : bindings) {
        // A binding of several keystrokes is passed over rather than shortened, and the search
        // goes on to the next one.
        if (b->keystrokes.size() != 1) continue;
        const gui::Keystroke& k = b->keystrokes.front();
        std::string text;
        // The order of this list fixes the order in the text, however the binding itself was
        // written.
        for (auto [held, name] : {std::pair{k.modifiers.ctrl, "Ctrl"}, std::pair{k.modifiers.alt, "Alt"},
                                  std::pair{k.modifiers.shift, "Shift"}, std::pair{k.modifiers.platform, "Win"}}) {
            if (held) text.append(name).append("+");
        }
        const std::string& key = k.key;
        // The "=" key is shown as "+", so Ctrl with "=" reads "Ctrl++". A single letter is
        // upper-cased below, and a longer name without a case of its own, such as "f5", is added
        // unchanged.
        if (key == "=" || key == "+") text += "+";
        else if (key == "end") text += "End";
        else if (key == "home") text += "Home";
        else if (key == "space") text += "Space";
        else if (key == "delete") text += "Delete";
        else if (key == "escape") text += "Esc";
        else if (key == "backspace") text += "Backspace";
        else if (key.size() == 1)
            text += static_cast<char>(key[0] >= 'a' && key[0] <= 'z' ? key[0] - 'a' + 'A' : key[0]);
        else text += key;
        return text;
    }
    return std::nullopt;
}

std::string menu_item_id(std::string_view label) {
    std::string slug;
    // Set while dropped characters are passed and turned into one "-" when the next kept character
    // comes. "Play / Pause" so gives "menu-play-pause", and the "…" that ends "Save As…" leaves
    // nothing behind.
    bool gap = false;
    for (std::size_t i = 0; i < label.size();) {
        const base::CodePoint cp = base::decode_utf8_at(label, i);
        const std::size_t start = i;
        i += cp.size;
        const char32_t c = cp.value;
        // ASCII is decided here by range; the Unicode test is asked for the rest.
        const bool keep = (c < 0x80) ? ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                                     : base::is_alphanumeric(c);
        if (!keep) {
            gap = true;
            continue;
        }
        if (gap && !slug.empty()) slug += '-';
        gap = false;
        if (c >= 'A' && c <= 'Z') {
            slug += static_cast<char>(c - 'A' + 'a');
        } else {
            // Characters outside A to Z keep their bytes from the label, so a multi-byte letter
            // stays whole and its case is unchanged.
            slug.append(label.substr(start, i - start));
        }
    }
    return "menu-" + slug;
}

std::string menu_entry_probe_name(std::string_view label) {
    std::string out = "menu-item-";
    for (std::size_t i = 0; i < label.size();) {
        // The ellipsis takes several bytes in UTF-8, so it is matched whole and skipped by its
        // full size; it adds one "-".
        if (label.substr(i).starts_with("…")) {
            out += '-';
            i += std::string_view("…").size();
            continue;
        }
        const char c = label[i++];
        // Runs are not joined here as they are in menu_item_id: "Play / Pause" becomes
        // "menu-item-play---pause" and "Save As…" becomes "menu-item-save-as-".
        out += (c == ' ' || c == '/') ? '-' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace app
