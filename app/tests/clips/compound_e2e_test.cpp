// The real editor under a private X server: two clips selected with the mouse become a compound clip
// with Alt+G; a double-click opens it and the back button closes it again without an undo entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace compound_e2e_test {
namespace {

// Gives null both when v is not an object and when the key is missing, so callers can test one
// pointer for either case. The pointer looks into v, which has to outlive it.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}

// A missing or non-numeric field reads as -1. The counters compared below are expected to be 1, so
// an absent field can't pass for a match.
double number_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? m->as_double() : -1;
}

// Null means the name is not in the map's "items" at the moment; the waits below use that to tell
// whether something is on screen.
const core::JsonValue* probe(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    return items ? member(*items, name) : nullptr;
}

// The id of the first compound clip of a project reply, or empty.
std::string compound_clip(const core::JsonValue& project) {
    if (const core::JsonValue* clips = member(project, "clips"); clips && clips->is_object()) {
        for (const auto& [id, c] : clips->as_object()) {
            // A compound is recognised by the prefix of its asset id, but the id returned is the
            // clip's own, since the map names its probes "clip-" plus the clip id.
            const core::JsonValue* asset = member(c, "assetId");
            if (asset && asset->is_string() && asset->as_string().starts_with("compound:")) return id;
        }
    }
    return {};
}

// xdotool steps that click the middle of a probe `clicks` times, with `modifier` held when not empty.
std::vector<std::string> click_args(const core::JsonValue& map, std::string_view name, int clicks,
                                    const std::string& modifier = {}) {
    // The probe must already be in the map, so callers wait for it first. Its array is left, top,
    // width, height: [100, 40, 60, 20] gives the point 130, 50.
    const core::JsonArray& r = probe(map, name)->as_array();
    const int x = static_cast<int>(r[0].as_double() + r[2].as_double() / 2);
    const int y = static_cast<int>(r[1].as_double() + r[3].as_double() / 2);
    // The search waits until the window exists, and "%1" is the first window it found, which makes
    // x and y relative to that window. The short sleep separates the pointer's move from the
    // press.
    std::vector<std::string> args{"search", "--sync",          "--name",          "^Korvane$", "mousemove", "--window",
                                  "%1",     std::to_string(x), std::to_string(y), "sleep",     "0.05"};
    if (!modifier.empty()) args.insert(args.end(), {"keydown", modifier});
    args.insert(args.end(), {"click", "--repeat", std::to_string(clicks), "--delay", "80", "1"});
    // The key is released in the same xdotool chain, or it would still be held during the next
    // step.
    if (!modifier.empty()) args.insert(args.end(), {"keyup", modifier});
    return args;
}

TEST(CompoundE2E, AltGMakesACompoundThatOpensAndClosesWithoutAnUndoEntry) {
    shell_test::TempDir files;
    core::Project project = core::new_project("Compounds");
    const std::filesystem::path media = testsupport::video_file({.seconds = 2.0, .audio = true});
    core::Asset a;
    a.id = "cam";
    a.name = "cam.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 2.0;
    a.width = 320;
    a.height = 240;
    a.has_audio = true;
    a.src = media.string();
    project.assets.emplace(a.id, a);
    // The clips sit end to end on one track, 0 to 2 s and 2 to 4 s, so they don't overlap.
    for (const auto& [id, start] : {std::pair("first", 0.0), std::pair("second", 2.0)}) {
        core::MediaClip c;
        c.id = id;
        c.asset_id = "cam";
        c.track_id = project.tracks[1].id;
        c.start = start;
        c.duration = 2.0;
        project.clips.emplace(c.id, core::Clip(c));
    }
    const std::filesystem::path path = files.path / "compounds.korvane";
    shell_test::write_text(path, core::project_to_json(project));

    testsupport::EditorWindow editor({.program = KORVANE_EXE, .args = {path.string()}});
    // This has to come before the readiness check: a machine without a display skips the test
    // instead of failing it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // Both clips are awaited because this one map supplies the coordinates for both clicks.
    auto map = editor.wait_for(
        "map", [](const core::JsonValue& m) { return probe(m, "clip-first") && probe(m, "clip-second"); });
    ASSERT_TRUE(map);

    // Select both with the mouse, then Alt+G.
    ASSERT_TRUE(editor.xdotool(click_args(*map, "clip-first", 1)));
    // The first selection must have arrived before the ctrl-click, which adds to it. The state is
    // polled because the click is handled in another process.
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* selected = member(s, "selection");
        return selected && selected->is_string() && selected->as_string() == "first";
    })) << "the click on the first clip did not select it";
    ASSERT_TRUE(editor.xdotool(click_args(*map, "clip-second", 1, "ctrl")));
    // "alsoSelected" counts the clips beyond the primary one, so 1 means that two are selected.
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return number_of(s, "alsoSelected") == 1; }));
    ASSERT_TRUE(editor.xdotool({"key", "alt+g"}));
    // The reply that shows the new undo entry is kept, so the notice is read from the same
    // snapshot.
    const auto made = editor.wait_for("state", [](const core::JsonValue& s) { return number_of(s, "undo") == 1; });
    ASSERT_TRUE(made) << "no undo entry after Alt+G";
    const core::JsonValue* notice = member(*made, "notice");
    ASSERT_TRUE(notice && notice->is_string());
    EXPECT_EQ(notice->as_string(),
              "Made a compound clip. Double-click it (or right-click → Open) to edit what's inside.");
    const auto stored = editor.qa_json("project");
    ASSERT_TRUE(stored);
    const std::string compound = compound_clip(*stored);
    ASSERT_FALSE(compound.empty());
    // The original clip must have left the top level; it is found again inside the compound
    // further down.
    EXPECT_FALSE(member(*member(*stored, "clips"), "first"));
    const core::JsonValue* store = member(*stored, "compounds");
    ASSERT_TRUE(store && store->is_object());
    EXPECT_EQ(store->as_object().size(), 1u);

    // A double-click opens it: the back button shows; clicking it closes with no further entry.
    map = editor.wait_for("map", [&](const core::JsonValue& m) { return probe(m, "clip-" + compound) != nullptr; });
    ASSERT_TRUE(map);
    ASSERT_TRUE(editor.xdotool(click_args(*map, "clip-" + compound, 2)));
    map = editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "compound-back") != nullptr; });
    ASSERT_TRUE(map) << "the compound did not open";
    // Inner clips keep their ids, so the probe from before Alt+G shows up again on the inner
    // timeline.
    EXPECT_TRUE(probe(*map, "clip-first"));
    ASSERT_TRUE(editor.xdotool(click_args(*map, "compound-back", 1)));
    map = editor.wait_for("map", [&](const core::JsonValue& m) {
        // Both halves are needed: the button's absence alone would not show that the outer
        // timeline is back.
        return probe(m, "compound-back") == nullptr && probe(m, "clip-" + compound) != nullptr;
    });
    ASSERT_TRUE(map) << "the compound did not close";
    const auto after = editor.qa_json("state");
    ASSERT_TRUE(after);
    // Still just the entry from Alt+G. Opening and closing the unchanged compound added nothing.
    EXPECT_EQ(number_of(*after, "undo"), 1);
}

}  // namespace
}  // namespace compound_e2e_test
