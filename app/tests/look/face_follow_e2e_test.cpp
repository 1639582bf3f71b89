// Following the face in the real editor under a private X server: a wide video with a drawn face
// that slides left to right is imported into a tall project; the Fit & Fill tool's "Follow the face"
// runs the face search (the busy line shows it), the clip then fills the frame and pans with the
// face, the stage shows it as in its reference picture, and one Undo gives the clip back as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/look/reframe.hpp"
#include "gui/png.hpp"

namespace face_follow_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::member;
using e2e::number;

// A 120 × 160 drawn head (oval face, eyes, brows, nose, mouth, hair) that the built-in frontal-face
// detector takes for a face, gliding from the left third to the right over a 640 × 360 grey backdrop.
fs::path face_video() {
    const std::string head =
        "if(lt(pow((X-60)/50,2)+pow((Y-80)/65,2),1),"
        " if(lt(pow((X-40)/11,2)+pow((Y-68)/6,2),1)+lt(pow((X-80)/11,2)+pow((Y-68)/6,2),1),30,"
        " if(lt(abs(Y-54),3)*lt(abs(abs(X-60)-20),13),50,"
        " if(lt(pow((X-60)/18,2)+pow((Y-112)/5,2),1),60,"
        " if(lt(abs(X-60),5)*between(Y,72,98),225, 190-0.6*abs(X-60))))),"
        " if(lt(pow((X-60)/56,2)+pow((Y-60)/75,2),1)*lt(Y,70),25,90))";
    return testsupport::make_media(
        "face-follow-e2e-wide.mp4",
        {"-f", "lavfi", "-i", "color=c=0x5a5a5a:s=640x360:r=30:d=3", "-f", "lavfi", "-i",
         "color=c=black:s=120x160:r=30:d=3,format=gray,geq=lum='" + head + "',format=yuv420p", "-filter_complex",
         "[0][1]overlay=x='60+140*t':y=100:shortest=1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}

// The one media clip of the QA "project" reply; null when there is none.
const core::JsonValue* only_media_clip(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    if (!clips || !clips->is_object()) return nullptr;
    for (const auto& [id, clip] : clips->as_object())
        if (e2e::text(member(clip, "type")) == "media") return &clip;
    return nullptr;
}

TEST(FaceFollowE2E, FollowTheFaceInFitAndFillFramesAWideClipAndUndoGivesItBack) {
    const fs::path folder = testsupport::own_test_folder("face_follow_e2e");
    core::Project p = opstest::empty_project();
    p.name = "Tall";
    p.settings.aspect = core::FrameFormat::Portrait;
    p.tracks = {opstest::track("v1", opstest::TrackKind::Video)};
    fs::create_directories(folder);
    const fs::path project = folder / "tall.korvane";
    std::ofstream(project) << core::project_to_json(p);
    // A stand-in file chooser answers the wide video.
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .args = {project.string()},
         .env = {{"PATH", e2e::path_with_chooser(folder, face_video())}, {"VEXEL_WINDOW", "1600x1000"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+i"}));
    const auto imported = editor.wait_for("project", [](const core::JsonValue& pr) { return only_media_clip(pr); });
    ASSERT_TRUE(imported) << "the video was not imported";
    const core::JsonValue before = *only_media_clip(*imported);

    // The clip clicked on the timeline, then Fit & Fill on the tool strip.
    const std::string bar = "clip-" + e2e::text(member(before, "id"));
    const auto tool = editor.wait_for("map", [&](const core::JsonValue& m) {
        return e2e::probe(m, bar).has_value() && e2e::probe(m, "ctx-framing").has_value();
    });
    ASSERT_TRUE(tool) << "no clip bar or Fit & Fill tool for the new clip";
    const e2e::Box clip_bar = *e2e::probe(*tool, bar);
    ASSERT_TRUE(editor.click("Korvane", clip_bar.x + clip_bar.w * 0.1, clip_bar.cy()));
    ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& st) {
        return e2e::text(member(st, "selection")) == e2e::text(member(before, "id"));
    })) << "the clip did not get selected";
    const e2e::Box framing = *e2e::probe(*tool, "ctx-framing");
    ASSERT_TRUE(editor.click("Korvane", framing.cx(), framing.cy()));
    const auto chips =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "framing-follow").has_value(); });
    if (!chips) {
        std::string names;
        if (const auto m = editor.qa_json("map"); m && member(*m, "items"))
            for (const auto& [name, box] : member(*m, "items")->as_object()) names += name + " ";
        if (const auto shot = editor.screenshot())
            (void)gui::write_png(gui::BgraImage{static_cast<std::uint32_t>(shot->width),
                                                static_cast<std::uint32_t>(shot->height), shot->bgra},
                                 fs::path(testing::TempDir()) / "face_follow_e2e_screen.png");
        FAIL() << "no Follow the face chip; the window shows: " << names;
    }
    // The busy line names the search while it runs (a quick one may be over before the first look),
    // then the answer frames the clip.
    const auto started = e2e::click_until(editor, "framing-follow", "state", [](const core::JsonValue& st) {
        return e2e::text(member(st, "busy")).starts_with("Following the face") ||
               e2e::text(member(st, "notice")) == app::reframe_followed_text;
    });
    EXPECT_TRUE(started) << "the face search never started";
    const auto done = editor.wait_for(
        "state",
        [](const core::JsonValue& st) {
            const core::JsonValue* b = member(st, "busy");
            return (!b || b->is_null()) && e2e::text(member(st, "notice")) == app::reframe_followed_text;
        },
        90s);
    ASSERT_TRUE(done) << "the face was not followed";
    const auto framed = editor.qa_json("project");
    ASSERT_TRUE(framed);
    const core::JsonValue* clip = only_media_clip(*framed);
    ASSERT_NE(clip, nullptr);
    const core::JsonValue* tr = member(*clip, "transform");
    ASSERT_NE(tr, nullptr);
    EXPECT_NEAR(number(member(*tr, "scale")), 256.0 / 81.0, 1e-6);  // 16:9 covering 9:16
    const core::JsonValue* moments = member(*clip, "faceMoments");
    ASSERT_TRUE(moments && moments->is_array());
    ASSERT_GE(moments->as_array().size(), 6u);  // every 0.4 s through 3 s
    // The face goes right through the file.
    const auto& m = moments->as_array();
    EXPECT_LT(m.front().as_array()[1].as_double(), 0.3);
    EXPECT_GT(m.back().as_array()[1].as_double(), 0.7);
    const core::JsonValue* keys = member(*clip, "keyframes");
    const core::JsonValue* xs = keys ? member(*keys, "x") : nullptr;
    ASSERT_TRUE(xs && xs->is_array() && xs->as_array().size() >= 2u);

    // At 0 s the frame holds the face, which sits on the left of the picture: the stage as in its
    // reference, once the notice over its foot has gone (7 s).
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& st) { return e2e::text(member(st, "notice")).empty(); }, 20s));
    EXPECT_EQ(e2e::probe_against_reference(editor, "preview", "e2e_face_follow_stage"), "");

    // One Undo: the clip is back as the import left it.
    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
    const auto undone = editor.wait_for("project", [&](const core::JsonValue& pr) {
        const core::JsonValue* c = only_media_clip(pr);
        return c && *c == before;
    });
    EXPECT_TRUE(undone) << "Undo did not give the clip back";
}

}  // namespace
}  // namespace face_follow_e2e_test
