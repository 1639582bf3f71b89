// The real editor under a private X server: the top bar's "Write post" opens the posts panel on a
// project whose sound has a transcript, a site chip and "Write this post" run the scripted writer
// program, the post arrives and Copy turns to "Copied ✓"; Stop during a second writing leaves the
// panel idle and the project exactly as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/writer/writer_models.hpp"
#include "core/json.hpp"

namespace posts_e2e_test {
namespace {

using e2e::member;

bool click_probe(testsupport::EditorWindow& editor, const std::string& name) {
    const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
    if (!map) return false;
    const e2e::Box box = *e2e::probe(*map, name);
    return editor.click("Korvane", box.cx(), box.cy());
}

bool flag(const core::JsonValue& state, std::string_view key) {
    const core::JsonValue* v = member(state, key);
    return v && v->if_bool() == true;
}

std::string post_of(const core::JsonValue& state, std::size_t site) {
    const core::JsonValue* posts = member(state, "posts");
    if (!posts || !posts->is_array() || posts->as_array().size() <= site) return {};
    return e2e::text(&posts->as_array()[site]);
}

TEST(PostsE2E, WriteCopyAndStopInTheRealWindow) {
    const auto folder = testsupport::own_test_folder("posts_e2e");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "models");
    std::ofstream(folder / "models" / app::quick_writer_model().file) << "GGUF stand-in";
    std::ofstream(folder / "script.txt") << "SLEEP 800 **We built a boat** #boats\n";
    auto launch = e2e::fixture_launch(e2e::fixture_project_with_words(folder));
    launch.env.emplace_back("VEXEL_WRITER", TEST_WRITER);
    launch.env.emplace_back("VEXEL_MODEL_DIR", (folder / "models").string());
    launch.env.emplace_back("TEST_WRITER_SCRIPT", (folder / "script.txt").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(click_probe(editor, "posts-open"));
    ASSERT_TRUE(click_probe(editor, "post-for-tiktok"));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::number(member(s, "postPlatform")) == 1; }));
    ASSERT_TRUE(click_probe(editor, "posts-write"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return flag(s, "postsWriting"); }))
        << "the panel shows no writing";
    const auto written = editor.wait_for(
        "state", [](const core::JsonValue& s) { return !flag(s, "postsWriting") && !post_of(s, 1).empty(); });
    ASSERT_TRUE(written) << "no post arrived";
    EXPECT_EQ(post_of(*written, 1), "We built a boat #boats");
    EXPECT_TRUE(member(*written, "postsError")->is_null());
    ASSERT_TRUE(click_probe(editor, "posts-copy"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return flag(s, "postsCopied"); }));

    // Each writer process reads the script from its start: the next one never answers.
    std::ofstream(folder / "script.txt") << "HANG\n";
    const auto before = editor.qa("project");
    ASSERT_TRUE(before);
    ASSERT_TRUE(click_probe(editor, "posts-write"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return flag(s, "postsWriting"); }));
    ASSERT_TRUE(click_probe(editor, "posts-stop"));
    const auto stopped = editor.wait_for("state", [](const core::JsonValue& s) { return !flag(s, "postsWriting"); });
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(member(*stopped, "postsError")->is_null());
    EXPECT_TRUE(member(*stopped, "postsStatus")->is_null());
    ASSERT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "posts-write").has_value(); }));
    EXPECT_EQ(editor.qa("project"), before);
}

}  // namespace
}  // namespace posts_e2e_test
