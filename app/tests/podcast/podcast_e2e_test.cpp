// The real editor under a private X server making a podcast: two generated camera files imported
// through the file window (a stand-in `zenity`), the files drawer's podcast offer clicked, both videos
// chosen in the podcast window and "Edit the podcast" pressed; Ctrl+Z takes the cut back in one step,
// Redo brings it again and the key "2" cuts the first shot over to camera 2.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/podcast/podcast_files.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace podcast_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::member;

// The script ignores its arguments and prints one path per line, as the real chooser would for
// several chosen files. The paths are put in single quotes, so spaces survive, but a path must not
// itself contain a single quote.
fs::path fake_chooser(const fs::path& folder, const std::vector<fs::path>& answer) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream script(bin / "zenity");
    script << "#!/bin/sh\n";
    for (const fs::path& p : answer) script << "printf '%s\\n' '" << p.string() << "'\n";
    // Closing writes out the buffered text before the editor can start the script; Linux can also
    // refuse to run a file that is still open for writing.
    script.close();
    // A file made by ofstream has no execute permission, and a search along PATH would pass it
    // over.
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    return bin;
}

// A missing member counts as 0, so a wait can poll this before the editor has written the key.
std::size_t count_of(const core::JsonValue& project, std::string_view key) {
    const core::JsonValue* m = member(project, key);
    if (m == nullptr) return 0;
    if (m->is_array()) return m->as_array().size();
    if (m->is_object()) return m->as_object().size();
    return 0;
}

// A missing member becomes an empty string, so two projects that both lack it compare equal.
std::string compact(const core::JsonValue* v) {
    return v ? core::json_to_string(*v, core::JsonStyle::compact) : std::string();
}

// The asset id of the main-track clip that starts at 0.
std::string first_shot_asset(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    if (clips == nullptr || !clips->is_object()) return {};
    const core::JsonValue* tracks = member(project, "tracks");
    if (tracks == nullptr || !tracks->is_array() || tracks->as_array().empty()) return {};
    // The first entry of the track list is taken as the main track.
    const std::string main = e2e::text(member(tracks->as_array().front(), "id"));
    for (const auto& [id, c] : clips->as_object())
        if (e2e::text(member(c, "trackId")) == main && e2e::number(member(c, "start")) == 0.0)
            return e2e::text(member(c, "assetId"));
    // An empty answer matches no asset id, so a caller that polls just keeps waiting.
    return {};
}

TEST(PodcastE2E, TheOfferTheWindowTheCutItsUndoAndTheCameraKey) {
    const fs::path one = podcasttest::camera_one();
    const fs::path two = podcasttest::camera_two();
    const fs::path folder = testsupport::own_test_folder("podcast_e2e");
    fs::create_directories(folder);
    const fs::path bin = fake_chooser(folder, {one, two});
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}, {"VEXEL_WINDOW", "1600x900"}}});
    // A machine without a display skips the test, while an editor that fails to start on a working
    // display fails it.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The --sync option makes xdotool wait until a window with exactly this title exists, and %1
    // is the first window found.
    const auto key = [&](const char* k) {
        return editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", k});
    };
    // The position is read from the map anew at each click, because the layout moves as windows
    // open and rows appear. A probe that never shows up makes this return false.
    const auto click_probe = [&](const char* name) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, name);
        return editor.click("Korvane", b.cx(), b.cy());
    };

    ASSERT_TRUE(key("ctrl+i"));
    const auto imported =
        editor.wait_for("project", [](const core::JsonValue& p) { return count_of(p, "assets") == 2; });
    ASSERT_TRUE(imported) << editor.stderr_text();

    ASSERT_TRUE(click_probe("podcast-from-project"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* w = member(s, "podcastWindow");
        return w && w->is_bool() && w->as_bool();
    }));
    // Waiting for each file's row before the next click keeps the order of the two choices fixed.
    ASSERT_TRUE(click_probe("podcast-asset-0"));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "podcast-file-0").has_value(); }));
    ASSERT_TRUE(click_probe("podcast-asset-1"));
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "podcast-file-1").has_value(); }));
    const auto before = editor.qa_json("project");
    ASSERT_TRUE(before);
    // Undo counts are compared with this one, so it doesn't matter how many entries the import
    // left.
    const auto undo_before = editor.qa_json("state");
    ASSERT_TRUE(undo_before);
    ASSERT_TRUE(click_probe("podcast-make"));

    const auto cut = editor.wait_for("project", [](const core::JsonValue& p) {
        const core::JsonValue* cameras = member(p, "cameras");
        return cameras && cameras->is_array() && cameras->as_array().size() == 2;
    });
    ASSERT_TRUE(cut) << editor.stderr_text();
    EXPECT_GE(count_of(*cut, "clips"), 4u);  // two Mic clips and the shots
    const std::string camera_two_asset = e2e::text(member(member(*cut, "cameras")->as_array()[1], "asset"));
    EXPECT_NE(first_shot_asset(*cut), camera_two_asset) << "camera 1 is loud first";
    // The whole cut, with its cameras, shots and Mic clips, must add exactly one entry.
    const double undo_after_cut = e2e::number(member(*undo_before, "undo")) + 1;
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return e2e::number(member(s, "undo")) == undo_after_cut && !member(s, "podcastWindow")->as_bool();
    }));

    // One step back: the timeline as it was.
    ASSERT_TRUE(key("ctrl+z"));
    // The undo is known to have arrived when the project no longer has a "cameras" member.
    const auto back =
        editor.wait_for("project", [](const core::JsonValue& p) { return member(p, "cameras") == nullptr; });
    ASSERT_TRUE(back);
    EXPECT_EQ(compact(member(*back, "clips")), compact(member(*before, "clips")));
    EXPECT_EQ(compact(member(*back, "tracks")), compact(member(*before, "tracks")));

    // Redo, then "2" at the playhead (the first shot's start) cuts it over to camera 2.
    ASSERT_TRUE(key("ctrl+shift+z"));
    // The redo must be in place before the next key: without cameras in the project, a camera
    // number does nothing and the wait below would run out.
    ASSERT_TRUE(editor.wait_for("project", [](const core::JsonValue& p) { return member(p, "cameras") != nullptr; }));
    ASSERT_TRUE(key("2"));
    // The playhead is at the shot's very start, so the whole shot changes camera and the clip at 0
    // itself shows the new video.
    const auto cut_two =
        editor.wait_for("project", [&](const core::JsonValue& p) { return first_shot_asset(p) == camera_two_asset; });
    ASSERT_TRUE(cut_two) << editor.stderr_text();
    // Redo brought the count back to its value after the cut, and the camera key adds one entry of
    // its own.
    EXPECT_TRUE(editor.wait_for(
        "state", [&](const core::JsonValue& s) { return e2e::number(member(s, "undo")) == undo_after_cut + 1; }));
}

}  // namespace
}  // namespace podcast_e2e_test
