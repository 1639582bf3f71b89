// Ctrl+S in the real editor under a private X server, on a project opened from its file: the window
// keeps answering while the file is written, then says where it went, and the file holds the edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/project.hpp"

namespace save_e2e_test {
namespace {

using namespace std::chrono_literals;
using e2e::member;

TEST(SaveE2E, CtrlSWritesTheProjectFileAndSaysSo) {
    const auto folder = testsupport::own_test_folder("save_e2e");
    const auto file = e2e::fixture_project(folder);
    testsupport::EditorWindow editor(e2e::fixture_launch(file));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "clip-c2").has_value(); }));
    ASSERT_TRUE(e2e::click_until(editor, "clip-c2", "state",
                                 [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "c2"; }));
    // One frame later, then Ctrl+S at once, before the autosave.
    ASSERT_TRUE(editor.xdotool({"key", "period", "ctrl+s"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "notice")) == "Saved to fixture.korvane";
    })) << "no sentence after Ctrl+S";
    const auto saved = core::project_from_json(core::read_file_bytes(file).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->clips.at("c2").start(), 3.0 + 1.0 / 30.0, 1e-9);
    EXPECT_TRUE(editor.running());
}

}  // namespace
}  // namespace save_e2e_test
