// The real editor under a private X server on the fixture project: "Add my brand" in the files drawer
// puts the brand kit's intro and logo into the project as one undo step, the red logo shows in the
// stage picture's top-left corner, and Ctrl+Z takes both out.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "app/ui/window_size.hpp"

namespace brand_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// How many clips of the QA "project" reply play the file.
int clips_playing(const core::JsonValue& project, const std::string& file) {
    const core::JsonValue* assets = member(project, "assets");
    const core::JsonValue* clips = member(project, "clips");
    if (!assets || !clips || !assets->is_object() || !clips->is_object()) return 0;
    int n = 0;
    for (const auto& [id, clip] : clips->as_object()) {
        const core::JsonValue* asset = member(*assets, e2e::text(member(clip, "assetId")));
        if (asset && e2e::text(member(*asset, "src")) == file) ++n;
    }
    return n;
}

// One screenshot of the stage picture, read at points given as fractions of the picture.
struct StagePicture {
    testsupport::Screenshot shot;
    double x = 0, y = 0, w = 0, h = 0;  // the picture on the screen
    [[nodiscard]] std::uint32_t at(double fx, double fy) const {
        return shot.rgb(static_cast<int>(x + fx * w), static_cast<int>(y + fy * h));
    }
};
std::optional<StagePicture> stage_picture(testsupport::EditorWindow& editor) {
    const auto map = editor.qa_json("map");
    const core::JsonValue* items = map ? member(*map, "items") : nullptr;
    const core::JsonValue* box = items ? member(*items, "preview") : nullptr;
    if (!box || !box->is_array() || box->as_array().size() != 8) return std::nullopt;
    const auto at = [&](std::size_t i) { return box->as_array()[i].as_double(); };
    auto shot = editor.screenshot();
    if (!shot) return std::nullopt;
    // Without a window manager the window stands where the editor put it on the 1920 x 1080 screen.
    const gui::Bounds window =
        app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
    return StagePicture{std::move(*shot), window.origin.x + at(4), window.origin.y + at(5), at(6), at(7)};
}

bool red(std::uint32_t c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; }

// The red sample points in the picture's top-left quarter (a grid of 25 x 25).
int red_in_top_left(const StagePicture& picture) {
    int n = 0;
    for (int j = 0; j < 25; ++j)
        for (int i = 0; i < 25; ++i) n += red(picture.at(i * 0.02, j * 0.02));
    return n;
}

TEST(BrandE2E, AddMyBrandPutsInTheIntroAndLogoAsOneUndoStep) {
    const auto folder = testsupport::own_test_folder("brand_e2e");
    const std::string intro = testsupport::video_file({.seconds = 1.0}).string();
    const std::string logo =
        testsupport::make_media("brand-logo.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1"})
            .string();
    // The editor reads the kit once, at start: it is in place before the launch.
    const auto data = folder / "data";
    std::filesystem::create_directories(data / "Projects");
    std::ofstream(data / "brand.json") << R"({"intro":")" << intro << R"(","logo":")" << logo
                                       << R"(","logoCorner":"topLeft"})";
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_DATA_DIR", (data / "Projects").string());
    testsupport::EditorWindow editor(std::move(launch));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "add-brand").has_value(); });
    ASSERT_TRUE(map);
    const double undo_before = number(member(*editor.qa_json("state"), "undo"));
    const e2e::Box button = *e2e::probe(*map, "add-brand");
    ASSERT_TRUE(editor.click("Korvane", button.cx(), button.cy()));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "undo")) == undo_before + 1;
    })) << "the brand made no undo step";
    const auto with_brand = editor.qa_json("project");
    ASSERT_TRUE(with_brand);
    EXPECT_EQ(clips_playing(*with_brand, intro), 1);
    EXPECT_EQ(clips_playing(*with_brand, logo), 1);

    // At the start the red logo stands over the intro in the picture's top-left quarter. The intro and
    // the fixture's first clip show the same test picture there, so the logo is what the Undo takes out.
    ASSERT_TRUE(editor.xdotool({"key", "Home"}));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return number(member(s, "playhead")) == 0.0; }));
    const auto red_after = [&](const std::function<bool(int)>& done) {
        int n = -1;
        for (int i = 0; i < 50; ++i) {
            if (const auto picture = stage_picture(editor)) n = red_in_top_left(*picture);
            if (done(n)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return n;
    };
    const int with_logo = red_after([](int n) { return n > 0; });
    EXPECT_GT(with_logo, 0) << "no red logo in the stage picture's top-left quarter";

    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(
        editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == undo_before; }));
    const auto undone = editor.qa_json("project");
    ASSERT_TRUE(undone);
    EXPECT_EQ(clips_playing(*undone, intro), 0);
    EXPECT_EQ(clips_playing(*undone, logo), 0);
    EXPECT_LT(red_after([&](int n) { return n >= 0 && n < with_logo; }), with_logo) << "the logo stayed on the stage";
}

}  // namespace
}  // namespace brand_e2e_test
