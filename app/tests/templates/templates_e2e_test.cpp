// The real editor under a private X server: Home's Templates opens the gallery, a category chip
// filters it, Preview plays "Travel Reel" with the sample pictures and "Use this template" makes a
// project of six sample slots; the clip menu's "Replace with…" swaps one sample's file through a
// stand-in `zenity`; a music drawer's Listen plays a library song and its second click stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace templates_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Walks one long path through the running program, from Home to a filled project and on to a
// replaced clip and a library preview. Clicks go to named probes, and each result is awaited in
// one of three JSON answers: "map" for what is on screen, "state" for the view and "project" for
// the document. The helpers here turn the project answer into counts and an ordered slot list.
// Each step needs the one before it, so most checks are ASSERTs that end the test.
std::size_t count_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = e2e::member(v, key);
    if (!m) return 0;
    if (m->is_array()) return m->as_array().size();
    if (m->is_object()) return m->as_object().size();
    return 0;
}

// The media clips on the main track, by start, with their asset's file.
std::vector<std::pair<std::string, std::string>> slot_files(const core::JsonValue& project) {
    // The start comes first in the tuple, so the plain sort orders by time, and by clip id where
    // two starts are equal.
    std::vector<std::tuple<double, std::string, std::string>> rows;
    const core::JsonValue* clips = e2e::member(project, "clips");
    const core::JsonValue* assets = e2e::member(project, "assets");
    // An answer without clips or assets counts as no slots, which lets a wait go on asking instead
    // of failing.
    if (!clips || !assets || !clips->is_object()) return {};
    for (const auto& [id, c] : clips->as_object()) {
        // Clips are picked by their type alone; the track they lie on is not read.
        if (e2e::text(e2e::member(c, "type")) != "media") continue;
        const core::JsonValue* a = e2e::member(*assets, e2e::text(e2e::member(c, "assetId")));
        // A clip whose asset is missing keeps its row with an empty file name, so the number of
        // slots stays right.
        rows.emplace_back(e2e::number(e2e::member(c, "start")), id, a ? e2e::text(e2e::member(*a, "src")) : "");
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [start, id, src] : rows) out.emplace_back(id, src);
    return out;
}

TEST(TemplatesE2E, GalleryPreviewUseReplaceAndListen) {
    const fs::path folder = testsupport::own_test_folder("templates_e2e");
    // Clears what an earlier run left; otherwise the sample picture found in the cache later could
    // be an old one.
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "library");
    const fs::path own = testsupport::video_file({.width = 320, .height = 240, .seconds = 3.0});
    // Answers as the file picker would, by printing the chosen path, whatever arguments it gets.
    // The path goes in as an argument to printf and not as its format, so a percent sign in it
    // does no harm.
    std::ofstream(folder / "bin" / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << own.string() << "'\n";
    // Without the execute bit the search along PATH would pass this script over.
    fs::permissions(folder / "bin" / "zenity", fs::perms::owner_all);
    fs::copy_file(testsupport::tone_file(3.0), folder / "library" / "tone.wav");
    // Lists the 3 second tone as 120 seconds long, so the preview is still on when the second
    // click comes to stop it.
    std::ofstream(folder / "library" / "index.json")
        << R"({"music":[{"title":"Calm tone","file":"tone.wav","mood":"chill","group":"","seconds":120}],"sounds":[],"stickers":[]})";
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"PATH", (folder / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")},
                 {"VEXEL_WINDOW", "1600x900"},
                 {"VEXEL_CACHE_DIR", (folder / "cache").string()},
                 {"VEXEL_FREE_LIBRARY", (folder / "library").string()}}});
    // A machine without a display skips the test, while an editor that fails to start on one that
    // has it is a failure.
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto click = [&](std::string_view probe) { return e2e::click_probe(editor, probe); };
    ASSERT_TRUE(click("nav-templates"));
    ASSERT_TRUE(click("template-cat-classics"));
    const auto filtered = editor.wait_for("map", [](const core::JsonValue& m) {
        // The travel card may be on screen before the filter works, so the card that has gone is
        // the real proof.
        return e2e::probe(m, "template-travel").has_value() && !e2e::probe(m, "template-hype-montage").has_value();
    });
    ASSERT_TRUE(filtered) << "the Classics chip did not filter the grid";
    ASSERT_TRUE(click("tpreview-travel"));
    const auto previewing = editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* p = e2e::member(s, "templatePreview");
        return p && p->is_bool() && p->as_bool();
    });
    ASSERT_TRUE(previewing) << editor.stderr_text();
    ASSERT_TRUE(click("preview-use"));
    const auto filled = editor.wait_for("project", [](const core::JsonValue& p) {
        // The name can be right before the slots are filled, so the wait also needs six clips and
        // six assets.
        return e2e::text(e2e::member(p, "name")) == "Travel Reel" && slot_files(p).size() == 6 &&
               count_of(p, "assets") == 6;
    });
    ASSERT_TRUE(filled) << "no six-slot project";
    const auto slots = slot_files(*filled);
    // Slots are in time order and pictures are numbered from 1, so slot 0 holds sample 1 and slot
    // 5 holds sample 6.
    EXPECT_NE(slots[0].second.find("sample-1.png"), std::string::npos);
    EXPECT_NE(slots[5].second.find("sample-6.png"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "cache" / "Template preview" / "sample-6.png"));
    EXPECT_TRUE(click("template-keep-samples"));

    // Replace with… on the second slot.
    const auto laid_out = editor.wait_for("map", [&](const core::JsonValue& m) {
        // Waits until the banner is gone as well, so the clip's box is read from the layout that
        // the pointer will meet.
        return e2e::probe(m, "clip-" + slots[1].first).has_value() && !e2e::probe(m, "template-samples-banner");
    });
    ASSERT_TRUE(laid_out);
    const e2e::Box bar = *e2e::probe(*laid_out, "clip-" + slots[1].first);
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    // Probe boxes are measured inside the window and the pointer moves on the whole screen, so the
    // origin is added: a window at 100,50 and a centre at 300,700 give 400,750. Button 3 opens the
    // clip menu.
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", std::to_string(origin->first + bar.cx()),
                                std::to_string(origin->second + bar.cy()), "click", "3"}));
    ASSERT_TRUE(click("menu-more"));  // the short menu of Simple mode keeps it under More…
    ASSERT_TRUE(click("menu-replace-with"));
    const auto replaced = editor.wait_for("project", [&](const core::JsonValue& p) {
        const auto now = slot_files(p);
        // Still six clips with the new file in second place: the clip was kept and its source
        // swapped, not removed and added again.
        return now.size() == 6 && now[1].second == own.string();
    });
    ASSERT_TRUE(replaced) << "the sample's file was not swapped";
    // The neighbour keeps its sample, so the swap did not spread to other slots.
    EXPECT_EQ(slot_files(*replaced)[2].second, slots[2].second);

    // Listen, then Stop.
    ASSERT_TRUE(e2e::click_until(editor, "rail-audio", "map", [](const core::JsonValue& m) {
        return e2e::probe(m, "music-play-0").has_value();
    })) << "the Audio page never showed";
    ASSERT_TRUE(click("music-play-0"));
    const auto listening = editor.wait_for(
        "state", [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "previewSound")) == "tone.wav"; });
    ASSERT_TRUE(listening) << "Listen did not start the preview";
    ASSERT_TRUE(click("music-play-0"));
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* p = e2e::member(s, "previewSound");
        // The member must be there and be null; a missing one would not count as stopped.
        return p && p->is_null();
    })) << "the second click did not stop it";
}

}  // namespace
}  // namespace templates_e2e_test
