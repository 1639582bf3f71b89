/*
 * Key spellings are parsed into keystrokes, simulated presses are compared with them, and both
 * meet in a table of bindings that decides what a press does. In the keymap tests a string becomes
 * a KeyBinding, the binding joins a Keymap local to that test, and match() takes the presses so
 * far plus the context path and answers with a kind and a binding. The action types declared below
 * are payloads told apart with eq(). The registry test works on the object returned by
 * action_registry(), where those types are already recorded under their names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/action.hpp"
#include "gui/keys.hpp"
#include "gui/keystroke.hpp"

// The first argument is both the namespace of the types and the prefix of their registered names,
// so renaming it breaks the lookups of "keys_test::Split" and "keys_test::Save" in the registry
// test.
GUI_ACTIONS(keys_test, Split, Snapping, Shortcuts, Save, Typing)

namespace {

using namespace gui;

// Fills the fields directly instead of parsing, so a press can carry a key and a different typed
// character, such as "/" with "?" while shift is held. Without the last argument the press types
// nothing.
Keystroke kt_press(std::string key, Modifiers m = {}, std::optional<std::string> typed = std::nullopt) {
    Keystroke k;
    k.key = std::move(key);
    k.modifiers = m;
    k.key_char = std::move(typed);
    return k;
}

Modifiers kt_shift() {
    Modifiers m;
    m.shift = true;
    return m;
}

Modifiers kt_ctrl() {
    Modifiers m;
    m.ctrl = true;
    return m;
}

// This checks acceptance alone; which key and modifiers a spelling yields is checked in
// ParseTable.
TEST(Keystrokes, EveryKeyOfTheCommandTableAndPresetsParses) {
    // The default command table, the four presets and the keys that text fields keep for themselves.
    const std::vector<std::string> keys = {
        "space", "j", "k", "l", "left", "right", "shift-left", "shift-right", "up", "down", "home", "end",
        "secondary-j", "secondary-l", "f", "s", "secondary-b", "secondary-k", "backspace", "delete", "shift-backspace",
        "shift-delete", "q", "w", ",", ".", "alt-,", "alt-.", "secondary-t", "shift-e", "secondary-g",
        "secondary-shift-g", "alt-g", "secondary-alt-g", "alt-shift-g", "secondary-alt-shift-g", "b", "i", "o", "alt-x",
        "m", "secondary-z", "secondary-shift-z", "ctrl-y", "secondary-x", "secondary-c", "secondary-v", "secondary-d",
        "alt-secondary-c", "alt-secondary-v", "secondary-a", "y", "secondary-=", "secondary-+", "secondary--",
        "shift-z", "n", "1", "2", "3", "4", "escape", "shift-/", "?", "secondary-n", "secondary-o", "secondary-s",
        "secondary-shift-s", "secondary-i", "secondary-e", "secondary-shift-k",
        // presets
        "\\", "=", "-", "alt-left", "alt-right", "secondary-shift-d", "secondary-shift-x", "v", "alt-[", "alt-]",
        "secondary-shift-f", "secondary-\\", "d", "shift-[", "shift-]", "secondary-/", "p",
        // text fields
        "enter", "shift-secondary-z", "secondary-y", "shift-s"};
    for (const std::string& k : keys) {
        auto parsed = Keystroke::parse(k);
        // error() is read only when the parse failed; a successful parse adds an empty string to
        // the message.
        EXPECT_TRUE(parsed.has_value()) << k << ": " << (parsed ? "" : parsed.error());
    }
}

// A dash is both separator and key, so the last one has to survive as the key: "secondary--" is
// ctrl with "-", and a lone "-" has no modifiers. The expectations also fix "secondary" as ctrl
// and let modifiers come in either order.
TEST(Keystrokes, ParseTable) {
    struct Case {
        const char* text;
        const char* key;
        bool ctrl, alt, shift;
    } cases[] = {
        {"secondary--", "-", true, false, false},
        {"secondary-+", "+", true, false, false},
        {"-", "-", false, false, false},
        {"\\", "\\", false, false, false},
        {"secondary-\\", "\\", true, false, false},
        {"alt-secondary-c", "c", true, true, false},
        {"secondary-alt-c", "c", true, true, false},
        {"shift-/", "/", false, false, true},
        {"?", "?", false, false, false},
        {"ctrl-y", "y", true, false, false},
        {"f12", "f12", false, false, false},
        {"shift-alt-f5", "f5", false, true, true},
    };
    for (const Case& c : cases) {
        auto k = Keystroke::parse(c.text);
        // ASSERT ends the test here because the checks below dereference k.
        ASSERT_TRUE(k.has_value()) << c.text;
        EXPECT_EQ(k->key, c.key) << c.text;
        EXPECT_EQ(k->modifiers.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(k->modifiers.alt, c.alt) << c.text;
        EXPECT_EQ(k->modifiers.shift, c.shift) << c.text;
    }
    // Written back with the modifiers in one order; parsing that gives the same keystroke.
    EXPECT_EQ(Keystroke::parse("shift-secondary-alt-z")->unparse(), "ctrl-alt-shift-z");
    // "secondary--" is the hard case for the round trip, since its written form ends in the
    // separator character and must still read back as ctrl with the dash key.
    EXPECT_EQ(Keystroke::parse(Keystroke::parse("secondary--")->unparse()), Keystroke::parse("ctrl--"));
}

TEST(Keystrokes, RejectsWhatNamesNoKey) {
    // The list covers an empty string, modifiers with no key after them, capital letters, unknown
    // key names, an unknown modifier, and function keys just outside the range (f12 parses, f0 and
    // f25 do not). "a b" fails because parse() takes a single keystroke; sequences go through
    // parse_keystrokes().
    for (const char* bad : {"", "secondary-", "ctrl-shift-", "Z", "ctrl-A", "banana", "ctrl-banana", "f0", "f25", "a b",
                            "hyper-a", " "}) {
        auto k = Keystroke::parse(bad);
        EXPECT_FALSE(k.has_value()) << '"' << bad << '"';
        if (!k) {
            EXPECT_FALSE(k.error().empty());
        }
    }
    EXPECT_TRUE(parse_keystrokes("ctrl-k ctrl-s").has_value());
    EXPECT_EQ(parse_keystrokes("ctrl-k ctrl-s")->size(), 2u);
    // One bad member fails the whole sequence; the valid "ctrl-k" before it is not returned on its
    // own.
    EXPECT_FALSE(parse_keystrokes("ctrl-k banana").has_value());
}

TEST(Keystrokes, ShiftedCharacterMatchesBothSpellings) {
    // One press answers to two spellings: "shift-/" agrees in key and modifiers, while "?" agrees
    // with the typed character, for which the held shift is not counted against it. Plain "/"
    // fails because shift is down.
    const Keystroke shift_slash = kt_press("/", kt_shift(), "?");
    EXPECT_TRUE(shift_slash.matches(*Keystroke::parse("shift-/")));
    EXPECT_TRUE(shift_slash.matches(*Keystroke::parse("?")));
    EXPECT_FALSE(shift_slash.matches(*Keystroke::parse("/")));
    // A layout with "?" on its own key.
    EXPECT_TRUE(kt_press("?", {}, "?").matches(*Keystroke::parse("?")));
    // Other modifiers still have to agree.
    Modifiers ctrl_shift = kt_shift();
    // With ctrl added, shift is still explained by the "?" but ctrl is not, so the binding has to
    // name it: "?" fails and "ctrl-?" matches.
    ctrl_shift.ctrl = true;
    EXPECT_FALSE(kt_press("/", ctrl_shift, "?").matches(*Keystroke::parse("?")));
    EXPECT_TRUE(kt_press("/", ctrl_shift, "?").matches(*Keystroke::parse("ctrl-?")));
    EXPECT_FALSE(kt_press("s", {}, "s").matches(*Keystroke::parse("shift-s")));
}

TEST(Actions, RegistryBuildsByNameAndComparesByType) {
    ActionRegistry& r = action_registry();
    auto split = r.build("keys_test::Split");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->name(), "keys_test::Split");
    // eq() compares against a separately created object, so equality rests on the type and not on
    // identity.
    EXPECT_TRUE(split->eq(keys_test::Split{}));
    EXPECT_FALSE(split->eq(keys_test::Snapping{}));
    EXPECT_TRUE(split->boxed_clone()->eq(*split));
    // An unknown name gives a null pointer, which callers have to check before using the result.
    EXPECT_EQ(r.build("keys_test::Nothing"), nullptr);
    EXPECT_TRUE(r.contains("NoAction"));
    EXPECT_TRUE(is_no_action(*r.build("NoAction")));
    // Names are unique: a second record under a taken name is refused.
    EXPECT_FALSE(r.add("keys_test::Split", action_type_id<keys_test::Snapping>(),
                       [] { return std::make_unique<keys_test::Snapping>(); }));
    // The refused add must also leave the first record in place, so the name still builds a Split.
    EXPECT_TRUE(r.build("keys_test::Split")->eq(keys_test::Split{}));
    EXPECT_EQ(r.name_of(action_type_id<keys_test::Save>()), "keys_test::Save");
}

// Ownership of the action passes into the binding, which is then moved out to the caller. Leaving
// out ctx makes a binding that applies under every context path.
KeyBinding kt_bind(const char* keys, std::unique_ptr<Action> a, std::optional<std::string_view> ctx = {}) {
    auto b = KeyBinding::make(keys, std::move(a), ctx);
    EXPECT_TRUE(b.has_value()) << keys;
    return std::move(*b);
}

// Context paths run from the outermost element to the innermost. For "s" in the field, the
// TextInput binding at the second level beats the Editor binding at the first.
TEST(Keymap, PrecedenceByContextDepthThenRegistrationOrder) {
    Keymap map;
    map.add(kt_bind("s", std::make_unique<keys_test::Split>(), "Editor"));
    map.add(kt_bind("shift-s", std::make_unique<NoAction>(), "TextInput"));
    map.add(kt_bind("s", std::make_unique<NoAction>(), "TextInput"));
    map.add(kt_bind("secondary-s", std::make_unique<keys_test::Save>()));
    map.add(kt_bind("?", std::make_unique<keys_test::Shortcuts>(), "Editor"));
    map.add(kt_bind("n", std::make_unique<keys_test::Split>(), "Editor"));
    map.add(kt_bind("n", std::make_unique<keys_test::Snapping>(), "Editor"));

    // An empty path has no context to satisfy, so bindings that name one cannot match here.
    const std::vector<KeyContext> home = {};
    const std::vector<KeyContext> editor = {KeyContext::parse("Editor")};
    const std::vector<KeyContext> field = {KeyContext::parse("Editor"), KeyContext::parse("TextInput")};
    const std::vector<Keystroke> s = {kt_press("s", {}, "s")};
    const std::vector<Keystroke> save = {kt_press("s", kt_ctrl())};

    EXPECT_EQ(map.match(s, home).kind, KeyMatch::Kind::None);
    ASSERT_EQ(map.match(s, editor).kind, KeyMatch::Kind::Fire);
    EXPECT_TRUE(map.match(s, editor).binding->action->eq(keys_test::Split{}));
    // NoAction gives Blocked, not None: a binding was found and it says that nothing should run.
    // Treating the two alike would hide that the deeper context claimed the key.
    EXPECT_EQ(map.match(s, field).kind, KeyMatch::Kind::Blocked);
    // A binding without a context works everywhere, also inside a text field.
    for (const auto* path : {&home, &editor, &field}) {
        ASSERT_EQ(map.match(save, *path).kind, KeyMatch::Kind::Fire);
        EXPECT_TRUE(map.match(save, *path).binding->action->eq(keys_test::Save{}));
    }
    // Later registration wins among bindings at the same depth.
    const std::vector<Keystroke> n = {kt_press("n", {}, "n")};
    EXPECT_TRUE(map.match(n, editor).binding->action->eq(keys_test::Snapping{}));
    // Shift with "/" fires the "?" binding.
    const std::vector<Keystroke> q = {kt_press("/", kt_shift(), "?")};
    ASSERT_EQ(map.match(q, editor).kind, KeyMatch::Kind::Fire);
    EXPECT_TRUE(map.match(q, editor).binding->action->eq(keys_test::Shortcuts{}));

    // An element declaring two identifiers satisfies a binding needing either or both.
    Keymap area;
    area.add(kt_bind("up", std::make_unique<keys_test::Typing>(), "TextArea"));
    area.add(kt_bind("up", std::make_unique<keys_test::Split>(), "TextInput TextArea"));
    const std::vector<KeyContext> text_area = {KeyContext::parse("Editor"), KeyContext::parse("TextInput TextArea")};
    const std::vector<Keystroke> up = {kt_press("up")};
    // Both bindings hold on the inner element, which declares both identifiers, so they tie on
    // depth and the one added later, Split, wins. In field the inner element is only a TextInput,
    // so neither holds.
    EXPECT_TRUE(area.match(up, text_area).binding->action->eq(keys_test::Split{}));
    EXPECT_EQ(area.match(up, field).kind, KeyMatch::Kind::None);
}

// "ctrl-k" is a complete binding and also the start of a longer one. The longer one takes
// priority, so the first press answers Pending although Split was registered for it.
TEST(Keymap, SequencesWaitForTheirNextKeystroke) {
    Keymap map;
    map.add(kt_bind("ctrl-k ctrl-s", std::make_unique<keys_test::Save>()));
    map.add(kt_bind("ctrl-k", std::make_unique<keys_test::Split>()));
    const std::vector<Keystroke> first = {kt_press("k", kt_ctrl())};
    EXPECT_EQ(map.match(first, {}).kind, KeyMatch::Kind::Pending);
    // The caller passes the whole run of presses again, not just the new one.
    const std::vector<Keystroke> both = {kt_press("k", kt_ctrl()), kt_press("s", kt_ctrl())};
    ASSERT_EQ(map.match(both, {}).kind, KeyMatch::Kind::Fire);
    EXPECT_TRUE(map.match(both, {}).binding->action->eq(keys_test::Save{}));
}

TEST(Keymap, BindingsForActionInRegistrationOrderAndContext) {
    Keymap map;
    map.add(kt_bind("ctrl-k ctrl-z", std::make_unique<keys_test::Split>()));
    map.add(kt_bind("s", std::make_unique<keys_test::Split>(), "Editor"));
    map.add(kt_bind("secondary-b", std::make_unique<keys_test::Split>(), "Editor"));
    map.add(kt_bind("n", std::make_unique<keys_test::Snapping>(), "Editor"));
    // Without a context path the list is unfiltered and keeps the order of the add() calls, which
    // the indexes below depend on.
    const auto all = map.bindings_for_action(keys_test::Split{});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->source, "ctrl-k ctrl-z");
    EXPECT_EQ(all[1]->source, "s");
    // source is the text as it was passed in, whereas keystrokes holds the parsed form, in which
    // "secondary" has become ctrl.
    EXPECT_EQ(all[2]->keystrokes[0].unparse(), "ctrl-b");
    const std::vector<KeyContext> home = {};
    // The empty path drops both Editor bindings and leaves the one without a context.
    const auto on_home = map.bindings_for_action(keys_test::Split{}, std::span<const KeyContext>(home));
    ASSERT_EQ(on_home.size(), 1u);
    EXPECT_EQ(on_home[0]->source, "ctrl-k ctrl-z");
    // Copies are deep: the copied binding keeps its action after the table is cleared.
    KeyBinding copy = *all[1];
    map.clear();
    EXPECT_TRUE(copy.action->eq(keys_test::Split{}));
    EXPECT_TRUE(map.bindings().empty());
}

}  // namespace
