// The real editor under a private X server with a content server on 127.0.0.1 over TLS: "Get more
// stickers" opens the library window, "Get" installs a sticker pack, "content-x" closes the window, the
// pack's sticker shows in the stickers drawer and one click puts it at the playhead as one undo entry;
// "Add an add-on file…" with a stand-in `zenity` adds a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/library/catalog_server.hpp"
#include "captions/model.hpp"
#include "core/forms/settings_docs.hpp"

namespace content_library_e2e_test {
namespace {

namespace fs = std::filesystem;

// A missing member and one that is not an object both count as 0, so the comparison of clip counts
// below can run on any project reply without a null check of its own.
std::size_t count_of(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = e2e::member(v, key);
    return m && m->is_object() ? m->as_object().size() : 0;
}

// A state without a numeric "undo" reads as -1, which keeps it apart from a real count of 0.
double undo_count(const core::JsonValue& s) {
    const core::JsonValue* u = e2e::member(s, "undo");
    return u && u->is_number() ? u->as_double() : -1.0;
}

TEST(ContentLibraryE2E, GetAStickerPackUseItAndAddALook) {
    const fs::path folder = testsupport::own_test_folder("content_library_e2e");
    // The folder has a fixed name, so an earlier run's files go first. Creating "bin" makes the
    // folder itself as well.
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    catalog_server::Server server(folder);
    ASSERT_TRUE(server.ready());
    const fs::path star =
        testsupport::make_media("content-star.png", {"-f", "lavfi", "-i", "color=c=yellow:s=64x64", "-frames:v", "1"});
    // The bytes served here and the SHA-256 in the catalog below both come from `star`. If one of
    // them changes alone, the catalog no longer describes the file that the server hands out.
    const std::string png = core::read_file_bytes(star).value_or("");
    server.answer("/library/v1/stickers/star.png", png);
    server.answer("/library/v1/catalog.json",
                  R"({"items":[{"id":"faces","kind":"stickers","name":"Faces","license":"MIT",)"
                  R"("files":["stickers/star.png"],"sha256":[")" +
                      captions::file_sha256_hex(star).value_or("") + R"("]}]})");

    const fs::path look = folder / "Warm look.json";
    std::ofstream(look) << R"({"name":"Warm","look":{"filter":"warm"}})";
    std::ofstream(folder / "bin" / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << look.string() << "'\n";
    fs::permissions(folder / "bin" / "zenity", fs::perms::owner_all);

    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder / "project"));
    const char* path = std::getenv("PATH");
    launch.env.emplace_back("PATH", (folder / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    // This folder is never made, so no free library adds stickers and "sticker-0" can be taken as
    // the pack's own.
    launch.env.emplace_back("VEXEL_FREE_LIBRARY", (folder / "no library").string());
    for (auto& pair : server.env()) launch.env.push_back(pair);
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // Waits until the probe is in the map and then clicks the middle of its box. A probe that
    // never turns up gives false, so the ASSERT at the call names the step that failed.
    const auto click = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    const auto notice = [&](const std::string& text) {
        return editor.wait_for("state",
                               [&](const core::JsonValue& s) { return e2e::text(e2e::member(s, "notice")) == text; });
    };

    ASSERT_TRUE(click("rail-stickers"));
    ASSERT_TRUE(click("stickers-more"));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "content-window").has_value() && e2e::probe(m, "content-get-faces").has_value();
    })) << "the library window did not list the pack";
    ASSERT_TRUE(click("content-get-faces"));
    ASSERT_TRUE(notice("\u201CFaces\u201D is ready in the Stickers panel.")) << editor.stderr_text();
    EXPECT_TRUE(fs::exists(editor.data_dir() / "Library downloads" / "stickers" / "faces" / "pack.json"));

    ASSERT_TRUE(click("content-x"));
    // Both conditions must hold in the same map: the window gone and the sticker drawn. Two
    // separate waits could each be met by a different moment.
    const auto drawer = editor.wait_for("map", [](const core::JsonValue& m) {
        return !e2e::probe(m, "content-window").has_value() && e2e::probe(m, "sticker-0").has_value();
    });
    ASSERT_TRUE(drawer) << "the pack's sticker is not in the drawer";

    // Both snapshots must be taken before the click. The checks ask for one more than these
    // counts, so what the fixture project already holds does not matter.
    const auto before = editor.qa_json("project");
    const auto state_before = editor.qa_json("state");
    ASSERT_TRUE(before && state_before);
    ASSERT_TRUE(click("sticker-0"));
    const auto added = editor.wait_for(
        "project", [&](const core::JsonValue& p) { return count_of(p, "clips") == count_of(*before, "clips") + 1; });
    ASSERT_TRUE(added) << "the sticker did not go in";
    const auto state_after = editor.wait_for(
        "state", [&](const core::JsonValue& s) { return undo_count(s) == undo_count(*state_before) + 1; });
    EXPECT_TRUE(state_after) << "one click should be one undo entry";

    // Opened again: the loaded list stays, no second fetch.
    ASSERT_TRUE(click("stickers-more"));
    ASSERT_TRUE(click("addon-install"));
    ASSERT_TRUE(notice("Added the look. It's ready to use.")) << editor.stderr_text();
    EXPECT_TRUE(fs::exists(editor.data_dir() / "Add-ons" / "looks" / "Warm look.json"));
    // Checked last, so that it covers both openings of the window.
    EXPECT_EQ(server.hits("/library/v1/catalog.json"), 1);
}

}  // namespace
}  // namespace content_library_e2e_test
