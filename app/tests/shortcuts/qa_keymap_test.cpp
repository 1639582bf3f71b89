// The key map: rebinding, presets, the keys that reach text fields, labels, the capture's key
// arithmetic and the personal shortcuts file on disk.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "gui/keys.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

// Gives a test its own folder, named from the process id and the running test's name, so test
// processes running side by side don't meet in one file. Two of these alive in one test would
// share a folder, and the second would empty the first's.
struct TempDir {
    fs::path dir;
    TempDir() {
        // current_test_info() is null outside a running test, so this can only be constructed
        // inside a test body, not as a global.
        dir = fs::path(testing::TempDir()) / ("keymap-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id is emptied first: the tests
        // below start from the state where no shortcuts file exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    // Only names the file; nothing is created. Whether it exists afterwards is the key map's
    // doing, and that is what the tests check.
    fs::path file() const { return dir / "shortcuts.json"; }
};

// Returns the bytes unchanged. A file that can't be opened reads as an empty string, so comparing
// with a non-empty text also proves that the file is there.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The expected list is in byte order ("," before "1" before "?" before "alt-,"), and the order is
// part of the check. A default key added, dropped or respelled in the command table changes this
// list.
TEST(Keymap, KeysThatReachTextFieldsWithTheDefaults) {
    app::Keymap km;
    EXPECT_EQ(km.keys_typed_in_text_fields(), (Keys{",",
                                                    ".",
                                                    "1",
                                                    "2",
                                                    "3",
                                                    "4",
                                                    "?",
                                                    "alt-,",
                                                    "alt-.",
                                                    "alt-g",
                                                    "alt-secondary-c",
                                                    "alt-secondary-v",
                                                    "alt-shift-g",
                                                    "alt-x",
                                                    "b",
                                                    "down",
                                                    "f",
                                                    "i",
                                                    "j",
                                                    "k",
                                                    "l",
                                                    "m",
                                                    "n",
                                                    "o",
                                                    "q",
                                                    "s",
                                                    "secondary-+",
                                                    "secondary--",
                                                    "secondary-=",
                                                    "secondary-alt-g",
                                                    "secondary-alt-shift-g",
                                                    "secondary-b",
                                                    "secondary-d",
                                                    "secondary-e",
                                                    "secondary-g",
                                                    "secondary-i",
                                                    "secondary-j",
                                                    "secondary-k",
                                                    "secondary-l",
                                                    "secondary-n",
                                                    "secondary-o",
                                                    "secondary-s",
                                                    "secondary-shift-g",
                                                    "secondary-shift-k",
                                                    "secondary-shift-s",
                                                    "secondary-t",
                                                    "shift-/",
                                                    "shift-e",
                                                    "shift-z",
                                                    "space",
                                                    "up",
                                                    "w",
                                                    "y"}));
    // A global row's keys are kept from text fields too, its Ctrl keys included; a field's own
    // editing key given to a command stays the field's.
    km.rebind_command("save", {"x", "secondary-s"});
    // "secondary-a" is one of the field's own editing keys (select all), so giving it to a command
    // must not put it on the list.
    km.rebind_command("select-all", {"secondary-a"});
    // Asked for again after both rebinds, since the list follows the current keys. The binary
    // searches below are valid only because the list comes back sorted.
    const Keys typed = km.keys_typed_in_text_fields();
    EXPECT_TRUE(std::ranges::binary_search(typed, std::string("x")));
    EXPECT_TRUE(std::ranges::binary_search(typed, std::string("secondary-s")));
    EXPECT_FALSE(std::ranges::binary_search(typed, std::string("secondary-a")));
}

// Resolves one key press against the bindings along a context path.
std::string fired(const std::vector<gui::KeyBinding>& bindings, std::string_view keys,
                  std::vector<std::string_view> contexts) {
    // A fresh map for each call, filled in the order given, so one lookup can't influence the next
    // and the result depends only on the arguments.
    gui::Keymap map;
    for (const auto& b : bindings) map.add(b);
    // The path runs from the outermost context inwards: {"Editor", "TextInput"} is a text field
    // inside the editor, and an empty path is a place with no context at all.
    std::vector<gui::KeyContext> path;
    for (auto c : contexts) path.push_back(gui::KeyContext::parse(c));
    // The parse result is dereferenced on the next line without a check, so `keys` must be a valid
    // key string.
    const auto stroke = gui::Keystroke::parse(keys);
    const gui::Keystroke typed[] = {*stroke};
    const gui::KeyMatch m = map.match(typed, path);
    // Two outcomes mean that the field gets the key: the match is blocked, or the winning binding
    // carries the no-action. This has to be tested before the kind is compared with Fire, or a
    // no-action that wins could be reported as a command's name.
    if (m.kind == gui::KeyMatch::Kind::Blocked || (m.binding && gui::is_no_action(*m.binding->action))) return "typed";
    if (m.kind != gui::KeyMatch::Kind::Fire) return "nothing";
    return std::string(m.binding->action->name());
}

// Resolves single presses against the key map's own bindings, without an application. The same key
// is tried along different paths: "s" splits in the editor, does nothing with no context, and is
// typed in a text field.
TEST(Keymap, EditorKeysFireOnlyInTheEditorAndTextFieldsTypeTheirs) {
    app::Keymap km;
    const auto bindings = km.build_key_bindings();
    struct Case {
        const char* keys;
        std::vector<std::string_view> path;
        std::string expected;
    };
    // Bindings are spelled "secondary-…" while the presses here say "ctrl-…": "ctrl-b" reaches
    // split through its "secondary-b". Escape in a text field is the exception to typing, as it
    // fires the field's own Cancel.
    const Case cases[] = {
        {"s", {"Editor"}, "vexel::Split"},
        {"s", {}, "nothing"},  // Home: no editor context
        {"s", {"Editor", "TextInput"}, "typed"},
        {"space", {"Editor", "TextInput"}, "typed"},
        {"ctrl-s", {"Editor", "TextInput"}, "typed"},
        {"escape", {"Editor", "TextInput"}, "text_input::Cancel"},
        {"ctrl-s", {}, "vexel::SaveProject"},
        {"ctrl-n", {}, "vexel::NewProject"},
        {"escape", {}, "vexel::Dismiss"},
        {"ctrl-b", {"Editor"}, "vexel::Split"},
    };
    for (const Case& c : cases) EXPECT_EQ(fired(bindings, c.keys, c.path), c.expected) << c.keys;

    // While capturing, the key map builds no bindings, so a press such as "s" can be recorded
    // instead of running split. The keys themselves aren't lost: turning capture off yields as
    // many bindings as before.
    km.set_capturing(true);
    EXPECT_TRUE(km.build_key_bindings().empty()) << "a capture gets every key";
    km.set_capturing(false);
    EXPECT_EQ(km.build_key_bindings().size(), bindings.size()) << "and gives them all back";
}

// What the application registers: every command key, whatever its row, types in a text field
// (only the field's own editing keys are the field's), arrows move in a multi-line field, and the
// editor's bindings come first with the text fields' after them.
TEST(Keymap, TheRegisteredBindingsKeepEveryCommandKeyFromTextFields) {
    gui::TestApp t;
    app::Keymap km;
    app::register_key_bindings(t.app(), km);
    // A reference into the application's live key map, so what follows tests what was really
    // registered, fields' and quit bindings included, and not only what build_key_bindings
    // returns.
    const std::vector<gui::KeyBinding>& bound = gui::Keyboard::of(t.app()).keymap().bindings();
    // Compared as text with a command's keys, not as parsed keystrokes. That is why one chord can
    // be listed under two spellings, such as "secondary-shift-z" and "shift-secondary-z".
    const std::vector<std::string> field_keys = {"backspace",
                                                 "delete",
                                                 "left",
                                                 "right",
                                                 "shift-left",
                                                 "shift-right",
                                                 "secondary-a",
                                                 "secondary-v",
                                                 "secondary-c",
                                                 "secondary-x",
                                                 "secondary-z",
                                                 "secondary-shift-z",
                                                 "shift-secondary-z",
                                                 "ctrl-y",
                                                 "secondary-y",
                                                 "home",
                                                 "end",
                                                 "enter",
                                                 "escape",
                                                 "shift-backspace",
                                                 "shift-delete"};
    for (const app::ShortcutCommand& row : app::shortcut_commands()) {
        for (const std::string& keys : km.current_keys(row.id)) {
            // A key that both a command and a field use, such as undo's, belongs to the field and
            // fires its action, so "typed" would be the wrong expectation for it.
            if (std::ranges::find(field_keys, keys) != field_keys.end()) continue;
            // Both a field inside the editor and one outside it are tried. The path's size in the
            // failure message tells them apart: 2 is in the editor, 1 is outside.
            for (const auto& path :
                 {std::vector<std::string_view>{"Editor", "TextInput"}, std::vector<std::string_view>{"TextInput"}})
                EXPECT_EQ(fired(bound, keys, path), "typed") << row.id << " " << keys << " in " << path.size();
        }
    }
    EXPECT_EQ(fired(bound, "shift-s", {"Editor", "TextInput"}), "typed");
    // "TextInput TextArea" is one context element with two names, a multi-line field. "up" and
    // "down" are on the list of keys kept for text fields, yet here they must fire the field's
    // cursor movement.
    EXPECT_EQ(fired(bound, "up", {"Editor", "TextInput TextArea"}), "text_input::Up");
    EXPECT_EQ(fired(bound, "down", {"Editor", "TextInput TextArea"}), "text_input::Down");
    EXPECT_EQ(fired(bound, "ctrl-s", {}), "vexel::SaveProject");

    // Registration order: the editor's commands, then the text fields', then quitting.
    const auto is_field = [](const gui::KeyBinding& b) {
        // A binding without a context is global, so it counts as a command's and not as a field's.
        return b.context && (b.context->contains("TextInput") || b.context->contains("TextArea"));
    };
    const auto first_field = std::ranges::find_if(bound, is_field);
    ASSERT_NE(first_field, bound.end());
    // The range stops one short of the end because the last binding is quitting, which is no field
    // binding; the checks at the end of the test pin it down by its keys and action.
    EXPECT_TRUE(std::all_of(first_field, bound.end() - 1, is_field)) << "a command binding after a field's";
    EXPECT_TRUE(std::none_of(bound.begin(), first_field, is_field));
    ASSERT_FALSE(bound.empty());
    EXPECT_EQ(bound.back().source, "secondary-q");
    EXPECT_EQ(std::string(bound.back().action->name()), "app::Quit");
}

// Follows one shortcuts file from absent, through several rebinds, back to absent. The file holds
// only what differs from the defaults, so its existence is itself a sign that something was
// changed.
TEST(Keymap, RebindingTakesKeysFromOtherCommandsAndSavesSafely) {
    TempDir tmp;
    app::Keymap km;
    int registered = 0;
    km.on_bindings_changed = [&] { ++registered; };
    // Loading a path where no file exists is no error and creates nothing; it also tells the key
    // map where later changes are saved.
    km.load_shortcuts(tmp.file());
    EXPECT_TRUE(km.overrides().empty());
    EXPECT_FALSE(fs::exists(tmp.file()));

    // "s" is one of split's defaults (s, secondary-b, secondary-k). Giving it to snapping removes
    // it there and leaves the other two, so one key never serves both commands.
    km.rebind_command("snapping", {"s"});
    EXPECT_EQ(km.current_keys("split"), (Keys{"secondary-b", "secondary-k"}));
    EXPECT_EQ(km.current_keys("snapping"), (Keys{"s"}));
    // An empty list means the command has no key. It is saved as [] so that it isn't mistaken for
    // a command left at its defaults.
    km.rebind_command("marker", {});
    km.rebind_command("nope", {"z"});  // unknown: nothing changes
    // Strings that aren't valid keys are dropped from a rebind: of three given, only "p" remains.
    // Loading a file treats them differently and keeps them.
    km.rebind_command("play", {"", "not-a-key-at-all", "p"});
    EXPECT_EQ(km.current_keys("play"), (Keys{"p"}));
    // Entries come in order of id. "split" is there although it was never rebound directly,
    // because losing "s" made it differ from its defaults; "nope" left no trace.
    EXPECT_EQ(read_all(tmp.file()),
              "{\n  \"marker\": [],\n  \"play\": [\n    \"p\"\n  ],\n  \"snapping\": [\n    \"s\"\n  ],\n"
              "  \"split\": [\n    \"secondary-b\",\n    \"secondary-k\"\n  ]\n}");
    // A lower bound only: further notifications are allowed, missing ones are not.
    EXPECT_GE(registered, 4);

    // A captured Ctrl+Alt+G is "alt-secondary-g": compound's "secondary-alt-g" stays.
    km.rebind_command("group", {"alt-secondary-g"});
    EXPECT_EQ(km.current_keys("compound"), (Keys{"alt-g", "secondary-alt-g"}));

    // Back to the defaults everywhere: no overrides, no file.
    for (const char* id : {"snapping", "split", "marker", "play", "group"}) {
        // The pointer is used unchecked, so the ids in this list must exist in the command table.
        const app::ShortcutCommand* row = app::find_shortcut_command(id);
        km.rebind_command(id, Keys(row->default_keys.begin(), row->default_keys.end()));
    }
    // An override equal to the defaults is dropped rather than stored, and once none remain the
    // file is deleted. The key map then matches preset 0, the one without changes.
    EXPECT_TRUE(km.overrides().empty());
    EXPECT_FALSE(fs::exists(tmp.file()));
    EXPECT_EQ(km.active_preset(), 0u);
}

TEST(Keymap, PresetsApplyTheirRowsAndAreRecognised) {
    TempDir tmp;
    app::Keymap km;
    km.load_shortcuts(tmp.file());
    // Each preset is applied on top of the one before with no reset between. Being recognised
    // afterwards shows that applying replaces the earlier overrides instead of adding to them.
    for (std::size_t i = 0; i < app::shortcut_presets().size(); ++i) {
        km.apply_preset(i);
        EXPECT_EQ(km.active_preset(), i) << app::shortcut_presets()[i].name;
        for (const auto& row : app::shortcut_presets()[i].rows)
            for (auto k : row.keys) EXPECT_TRUE(app::is_valid_key_string(k)) << k;
    }
    km.apply_preset(1);
    std::vector<std::string> ids;
    for (const auto& [id, keys] : km.overrides()) ids.push_back(id);
    EXPECT_EQ(ids, (Keys{"clear-in-out", "duplicate", "nudge-left", "nudge-right", "snapping", "split", "transition",
                         "zoom-fit", "zoom-in", "zoom-out"}));
    EXPECT_EQ(km.current_keys("zoom-fit"), (Keys{"\\"}));
    // Index 4 must lie past the last preset. Adding presets to the table makes it a valid one, and
    // this expectation has to move with it.
    km.apply_preset(4);
    EXPECT_EQ(km.active_preset(), 1u) << "an index past the last changes nothing";

    // Preset 1 changed ten commands and this one changes five; the file lists just these five, so
    // nothing of the earlier preset is left behind.
    km.apply_preset(2);
    EXPECT_EQ(read_all(tmp.file()),
              "{\n  \"big-preview\": [\n    \"secondary-shift-f\"\n  ],\n  \"disable\": [\n    \"v\"\n  ],\n"
              "  \"split\": [\n    \"secondary-b\"\n  ],\n  \"trim-end\": [\n    \"alt-]\"\n  ],\n"
              "  \"trim-start\": [\n    \"alt-[\"\n  ]\n}");
    // The active preset is found by comparing the overrides, so a single extra change is enough
    // for none to match.
    km.rebind_command("loop", {"secondary-shift-l"});
    EXPECT_EQ(km.active_preset(), std::nullopt);
    km.apply_preset(0);
    EXPECT_FALSE(fs::exists(tmp.file()));
}

// A damaged file is rejected as a whole and the defaults stay, while a well-formed one is filtered
// command by command.
TEST(Keymap, LoadingKeepsKnownCommandsAndIgnoresADamagedFile) {
    TempDir tmp;
    struct Case {
        const char* text;
        Keys split;
        bool loaded;
    };
    // In the first text "jump" is no command and "Split" differs in letter case, so only "split"
    // is kept, giving one override. The others fail as a whole: a second value after the first, a
    // number among the keys, an array at the top, and no text at all.
    const Case cases[] = {
        {R"({"jump": ["x"], "split": ["secondary-b", "bogus key"], "Split": ["q"]})",
         {"secondary-b", "bogus key"},
         true},
        {R"({"split": ["x"]} {"split": ["y"]})", {"s", "secondary-b", "secondary-k"}, false},
        {R"({"split": ["x", 3]})", {"s", "secondary-b", "secondary-k"}, false},
        {R"(["split"])", {"s", "secondary-b", "secondary-k"}, false},
        {"", {"s", "secondary-b", "secondary-k"}, false},
    };
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before load_shortcuts reads it.
        std::ofstream(tmp.file(), std::ios::binary) << c.text;
        app::Keymap km;
        km.load_shortcuts(tmp.file());
        EXPECT_EQ(km.current_keys("split"), c.split) << c.text;
        EXPECT_EQ(km.overrides().size(), c.loaded ? 1u : 0u) << c.text;
        EXPECT_EQ(read_all(tmp.file()), c.text) << "reading leaves the file as it is";
        // The invalid key is kept and shown but never bound.
        if (c.loaded) {
            // The bad string beside it doesn't stop "secondary-b" from being bound.
            EXPECT_EQ(fired(km.build_key_bindings(), "ctrl-b", {"Editor"}), "vexel::Split");
        }
    }
    // A file that cannot be parsed is replaced by the next change.
    std::ofstream(tmp.file(), std::ios::binary) << "{oops";
    app::Keymap km;
    km.load_shortcuts(tmp.file());
    km.rebind_command("marker", {"secondary-m"});
    // Nothing of the unreadable text is carried over: the file now holds just the new override.
    EXPECT_EQ(read_all(tmp.file()), "{\n  \"marker\": [\n    \"secondary-m\"\n  ]\n}");
}

// Another program writes the keys file while the editor runs (a hand edit, a second copy of the
// program): no change of keys made here writes over it or deletes it.
void write_by_another_program(const fs::path& file, const std::string& text) {
    // Written beside the target so that mv is a rename within one folder: the shortcuts file is
    // swapped for a different one in a single step, as many editors save.
    const fs::path temp = file.parent_path() / "theirs.json";
    std::ofstream(temp, std::ios::binary) << text;
    // The paths are put in single quotes for the shell, so they mustn't contain one. A failed
    // ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(std::system(("mv -f '" + temp.string() + "' '" + file.string() + "'").c_str()), 0);
}

// Laid out just as the key map writes its own file, so only the content tells the two apart. The
// tests compare it byte for byte.
const std::string their_keys = "{\n  \"split\": [\n    \"x\"\n  ]\n}";

// Tries the two ways a change of keys touches the disk, writing the file and deleting it, each
// against a file replaced after the key map last saved it.
TEST(Keymap, AKeysFileAnotherProgramChangedIsNeitherWrittenOverNorDeleted) {
    TempDir tmp;
    struct Change {
        const char* what;
        // A plain function pointer, so the lambdas below can't capture anything; they get the key
        // map as their argument.
        void (*change)(app::Keymap&);
    };
    const Change changes[] = {
        {"a rebind", [](app::Keymap& km) { km.rebind_command("marker", {"secondary-m"}); }},
        {"the preset with no changes, which deletes the file", [](app::Keymap& km) { km.apply_preset(0); }},
    };
    for (const Change& c : changes) {
        // The first case leaves the other program's file behind. Without this the second would
        // load it and start with an override for split.
        fs::remove(tmp.file());
        app::Keymap km;
        km.load_shortcuts(tmp.file());
        // Makes the key map save the file once, so that the replacement below differs from a state
        // it wrote itself.
        km.rebind_command("play", {"p"});
        write_by_another_program(tmp.file(), their_keys);
        c.change(km);
        EXPECT_EQ(read_all(tmp.file()), their_keys) << c.what;
    }
}

// The keys changed meanwhile wait for the person's choice: theirs are taken, or these written over them.
TEST(Keymap, TheKeysChangedHereWaitForThePersonsChoice) {
    TempDir tmp;
    app::Keymap km;
    km.load_shortcuts(tmp.file());
    km.rebind_command("play", {"p"});
    write_by_another_program(tmp.file(), their_keys);
    // This change finds the file replaced. It takes effect in memory, is not saved, and raises
    // file_changed_elsewhere.
    km.rebind_command("marker", {"secondary-m"});
    ASSERT_TRUE(km.file_changed_elsewhere());
    // First choice: the file's keys replace those in memory. The changes to play and marker are
    // gone, and split's "x" is the one override left.
    km.use_file_keys();
    EXPECT_FALSE(km.file_changed_elsewhere());
    EXPECT_EQ(km.current_keys("split"), (Keys{"x"}));
    EXPECT_TRUE(km.overrides().size() == 1u) << "the keys changed here were let go";
    // Theirs are now the keys as read: the next change goes over them.
    km.rebind_command("marker", {"secondary-m"});
    // Both entries are present: the new change was added to the keys taken from the file, and
    // saving works again without another question.
    EXPECT_EQ(read_all(tmp.file()), "{\n  \"marker\": [\n    \"secondary-m\"\n  ],\n  \"split\": [\n    \"x\"\n  ]\n}");

    write_by_another_program(tmp.file(), their_keys);
    km.rebind_command("play", {"p"});
    ASSERT_TRUE(km.file_changed_elsewhere());
    // Until a choice is made the file stays as the other program left it, even though play has
    // been changed here.
    EXPECT_EQ(read_all(tmp.file()), their_keys);
    // Second choice: the overrides held here (marker, play and split) are written over the file,
    // which ends the wait as well.
    km.replace_file_keys();
    EXPECT_FALSE(km.file_changed_elsewhere());
    EXPECT_EQ(read_all(tmp.file()), app::shortcuts_file_text(km.overrides()));
}

TEST(KeyStrings, PressesLabelsAndCapturedKeys) {
    struct Press {
        gui::Modifiers mods;
        const char* key;
        std::optional<std::string> keys;
    };
    // A modifier pressed alone, or an empty key, gives no key string. Otherwise modifiers are
    // written in a fixed order, alt, secondary, shift, whatever was held; Ctrl together with the
    // platform key still gives one "secondary".
    const Press presses[] = {
        {{.shift = true}, "shift", std::nullopt},
        {{.ctrl = true}, "control", std::nullopt},
        {{}, "", std::nullopt},
        {{.ctrl = true, .alt = true, .shift = true}, "g", "alt-secondary-shift-g"},
        {{.ctrl = true, .alt = true}, "c", "alt-secondary-c"},
        {{.shift = true}, "escape", "shift-escape"},
        {{.ctrl = true, .platform = true}, "s", "secondary-s"},
        {{}, "space", "space"},
    };
    for (const Press& p : presses) {
        // Filled in by hand and not parsed from text, so that presses with no valid spelling, such
        // as an empty key, can be tried.
        gui::Keystroke k;
        k.modifiers = p.mods;
        k.key = p.key;
        EXPECT_EQ(app::keystroke_to_key_string(k), p.keys) << p.key;
    }

    // Labels keep the order in which the modifiers are written, so "alt-secondary-c" shows Alt
    // first. "secondary" and "ctrl" both read Ctrl, and in "secondary--" the last dash is the key
    // itself.
    const std::pair<const char*, const char*> labels[] = {
        {"secondary-shift-z", "Ctrl+Shift+Z"},
        {"alt-secondary-c", "Alt+Ctrl+C"},
        {"shift-left", "Shift+\u2190"},
        {"ctrl-y", "Ctrl+Y"},
        {"secondary--", "Ctrl+-"},
        {"escape", "Esc"},
        {"?", "?"},
        {"backspace", "Backspace"},
        {"delete", "Del"},
    };
    for (auto [keys, label] : labels) EXPECT_EQ(app::key_string_label(keys), label) << keys;

    // `index` is the place of the key being replaced; with none, the captured key is added at the
    // end.
    struct Capture {
        Keys current;
        const char* key;
        std::optional<std::size_t> index;
        Keys result;
    };
    // In the second case the captured key is already in the list: it leaves its old place, which
    // makes the list {"ctrl-y"}, and index 1 is then past the end, so it is appended and ctrl-y
    // survives. The last case shows the same for an empty list: index 0 simply adds.
    const Capture captures[] = {
        {{"secondary-=", "secondary-+"}, "s", std::nullopt, {"secondary-=", "secondary-+", "s"}},
        {{"secondary-shift-z", "ctrl-y"}, "secondary-shift-z", 1, {"ctrl-y", "secondary-shift-z"}},
        {{"secondary-shift-z", "ctrl-y"}, "secondary-y", 0, {"secondary-y", "ctrl-y"}},
        {{}, "space", 0, {"space"}},
    };
    for (const Capture& c : captures) EXPECT_EQ(app::keys_with_captured(c.current, c.key, c.index), c.result) << c.key;
}

}  // namespace
