// Graphics in the real editor under a private X server: a diagram layout card adds its pieces, a box
// takes a fill swatch's colour on the stage, and a headless export of the same project has that colour
// at the shape's centre.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/window_size.hpp"
#include "core/export/settings.hpp"
#include "core/forms/text_style.hpp"
#include "core/project.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/run.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace graphics_e2e_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;

// A square project with one 2 s generated clip.
std::filesystem::path square_project(const std::filesystem::path& folder) {
    // The asset's stated width, height and length repeat those of the generated video, so the
    // project describes its file correctly. The temporary stream closes at the end of its
    // statement, which means the project is fully written before the path is handed to the editor.
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.id = "graphics-run";
    p.name = "Graphics run";
    p.settings.aspect = core::FrameFormat::Square;
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    core::Asset a = opstest::asset("v", AssetKind::Video, 2.0, false);
    a.src = testsupport::video_file({.width = 320, .height = 240, .seconds = 2.0}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 2.0));
    const auto path = folder / "graphics-run.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// Only text clips whose style carries a graphic are counted. A layout's paper and labels are plain
// text clips, so the total is lower than its number of pieces.
std::size_t graphic_clips(const core::Project& p) {
    std::size_t n = 0;
    for (const auto& [id, clip] : p.clips) {
        const auto* t = clip.get_if<core::TextClip>();
        if (t && core::TextStyle::merge_json(core::TextStyle::default_style(), t->style).graphic) ++n;
    }
    return n;
}

// Each colour channel is compared on its own and anything above the low 24 bits is ignored. With a
// tolerance of 12, f5505a passes for ff4d5e, as the channels differ by 10, 3 and 4. The casts to
// int keep the differences signed.
bool near(std::uint32_t rgb, std::uint32_t want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((rgb >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The steps build on one another: the layout has to be undone before the box is added, because
// later waits expect exactly one graphic and the export takes its sampling time from the text clip
// that is left.
TEST(GraphicsE2E, ALayoutCardAddsItsPiecesAndAFillSwatchColoursTheStageAndTheExport) {
    const auto folder = testsupport::own_test_folder("graphics_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(square_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "screen")) == "Editor"; }));

    // Waits until the control appears in the editor's map and then clicks its centre, so no pauses
    // are needed between clicks. It returns false when the control never shows up, and the ASSERT
    // around the call then names the step that failed.
    const auto click = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    // Reads the project as the running editor holds it, not the file on disk. No reply and
    // unreadable JSON both give nullopt, which the polling callers treat as not there yet.
    const auto project = [&]() -> std::optional<core::Project> {
        const auto reply = editor.qa("project");
        if (!reply) return std::nullopt;
        auto p = core::project_from_json(*reply);
        return p ? std::optional(std::move(*p)) : std::nullopt;
    };

    ASSERT_TRUE(click("rail-stickers"));
    ASSERT_TRUE(click("seg-diagrams"));
    ASSERT_TRUE(click("gfx-tab-templates"));
    ASSERT_TRUE(click("gfx-template-flow"));
    ASSERT_TRUE(editor.wait_until([&] {
        const auto p = project();
        return p && graphic_clips(*p) >= 3;
    })) << "the flow layout's pieces never reached the project";
    // A single Ctrl+Z has to take away the whole layout, since it is added as one undo step.
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(editor.wait_until([&] {
        const auto p = project();
        return p && graphic_clips(*p) == 0;
    }));

    // One box, a second into it so its entrance is over, filled red from the graphic section.
    ASSERT_TRUE(click("gfx-tab-shapes"));
    ASSERT_TRUE(click("gfx-add-box"));
    ASSERT_TRUE(editor.xdotool({"key", "shift+Right"}));
    ASSERT_TRUE(click("gfx-fill-ff4d5e"));
    ASSERT_TRUE(editor.wait_until([&] {
        const auto p = project();
        if (!p || graphic_clips(*p) != 1) return false;
        for (const auto& [id, clip] : p->clips)
            if (const auto* t = clip.get_if<core::TextClip>())
                if (const auto g = core::TextStyle::merge_json(core::TextStyle::default_style(), t->style).graphic)
                    return g->fill == "#ff4d5e";
        return false;
    }));

    // The map gives places inside the window while a screenshot covers the whole screen, so the
    // window's origin is worked out with the app's own function and added to them below.
    const gui::Bounds window =
        app::main_window_bounds(gui::Bounds{{0, 0}, {1920, 1080}}, "1600x900", app::task_bar_reserve(std::nullopt));
    std::optional<gui::BgraImage> stage;
    // EXPECT and not ASSERT: if the picture never settles, the test still goes on to the reference
    // comparison, which can report on the last crop.
    EXPECT_TRUE(editor.wait_until([&] {
        const auto map = editor.qa_json("map");
        const core::JsonValue* items = map ? e2e::member(*map, "items") : nullptr;
        const core::JsonValue* box = items ? e2e::member(*items, "preview") : nullptr;
        if (!box || !box->is_array() || box->as_array().size() != 8) return false;
        const auto at = [&](std::size_t i) { return static_cast<int>(box->as_array()[i].as_double()); };
        // The last four of the entry's eight numbers are used as the left, top, width and height
        // of the stage picture.
        const int x0 = static_cast<int>(window.origin.x) + at(4);
        const int y0 = static_cast<int>(window.origin.y) + at(5);
        const int w = at(6);
        const int h = at(7);
        const auto shot = editor.screenshot();
        // A cheap test first: with no usable size or no red in the middle there is nothing worth
        // cropping, and the next poll tries again.
        if (!shot || w < 20 || h < 20 || !near(shot->rgb(x0 + w / 2, y0 + h / 2), 0xff4d5e, 12)) return false;
        // The middle of the picture: the status line and tooltips may lie over its edges.
        const int cw = w / 2;
        // Half the size from a quarter of the way in keeps the central part: a stage 400 wide
        // gives columns 100 to 299.
        const int ch = h / 2;
        gui::BgraImage crop{static_cast<std::uint32_t>(cw), static_cast<std::uint32_t>(ch), {}};
        crop.bytes.reserve(static_cast<std::size_t>(cw) * ch * 4);
        for (int y = y0 + h / 4; y < y0 + h / 4 + ch; ++y) {
            // Pixels take four bytes and rows run over the full width of the screenshot, so each
            // row of the crop has to be found and copied separately.
            const auto row = shot->bgra.begin() + (static_cast<std::ptrdiff_t>(y) * shot->width + x0 + w / 4) * 4;
            crop.bytes.insert(crop.bytes.end(), row, row + static_cast<std::ptrdiff_t>(cw) * 4);
        }
        // The box is drawn at once; the picture under it comes from the decoder a little later, so
        // wait for the picture of the new playhead rather than take the first frame with the box.
        const bool settled =
            gui::images_match(crop, std::filesystem::path(APP_TEST_DATA_DIR) / "graphics_e2e_stage_red_box.png", 8,
                              0.001)
                .has_value();
        // The crop is kept even when it does not match yet, so a failure later has a picture to
        // show. It is moved only after the comparison has read it.
        stage = std::move(crop);
        return settled;
    })) << "the stage never showed the red box over the picture a second in";
    ASSERT_TRUE(stage.has_value()) << "the stage never showed the red box";
    kittest::expect_reference_picture(*stage, "graphics_e2e_stage_red_box");

    // The same project exported without a window: the box's centre is the swatch's red.
    const auto p = project();
    ASSERT_TRUE(p);
    double box_middle = 0.0;
    // With the layout undone, the box is the only text clip. The middle of its time is far from
    // its entrance, when the shape may still be changing size.
    for (const auto& [id, clip] : p->clips)
        if (clip.is<core::TextClip>()) box_middle = clip.start() + clip.duration() / 2.0;
    const auto out = folder / "export.mp4";
    core::Quality quality = core::DEFAULT_QUALITY;
    media::ExportJob job = media::build_export_job(*p, out, quality, media::build_mix_sources(*p), std::nullopt);
    // The flag is never set, so the export runs to its end or fails with an error.
    const std::atomic<bool> cancel{false};
    const auto done = media::export_video_parallel(std::move(job), cancel, nullptr);
    ASSERT_TRUE(done) << done.error().message();
    const auto raw = folder / "frame.rgb";
    // One decoded frame is written as bare RGB bytes with no header, so the file must be exactly
    // width * height * 3 bytes. The size check further down relies on this and guards the indexing
    // after it.
    ASSERT_EQ(
        testsupport::run_program({"ffmpeg", "-v", "error", "-y", "-ss", std::to_string(box_middle), "-i", out.string(),
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()}),
        0);
    std::ifstream in(raw, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being read as a function
    // declaration.
    std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto [W, H] = p->settings.aspect.frame_size();
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(W) * H * 3);
    // For a 1080 by 1080 frame this is (540 * 1080 + 540) * 3 = 1751220, the red byte of the
    // middle pixel.
    const std::size_t centre = (static_cast<std::size_t>(H / 2) * W + W / 2) * 3;
    const std::uint32_t at_centre =
        (std::uint32_t{rgb[centre]} << 16) | (std::uint32_t{rgb[centre + 1]} << 8) | rgb[centre + 2];
    // Video encoding shifts colours slightly, so each channel may be off by up to 12.
    EXPECT_TRUE(near(at_centre, 0xff4d5e, 12)) << std::hex << at_centre;
    // Reached even if the colour check fails, but a failed ASSERT earlier leaves the test first
    // and the files stay in the folder.
    std::filesystem::remove(out);
    std::filesystem::remove(raw);
}

}  // namespace
}  // namespace graphics_e2e_test
