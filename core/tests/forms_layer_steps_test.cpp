// What the layer builder and the canvas ask of a clip (covering the frame, the blurred fill test, the
// bubble against focus zooms, the cached cursor overlay, shading bands) and the small list steps.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/forms/layer_steps.hpp"
#include "core/motion/cursor_track.hpp"
#include "forms_support.hpp"

namespace forms_layer_steps_test {

using namespace core;
namespace fs = std::filesystem;

// A portrait project with one 1080x1920 video asset.
Project portrait_project(std::uint32_t w = 1080, std::uint32_t h = 1920) {
    Project p;
    Asset a;
    a.id = "a";
    a.width = w;
    a.height = h;
    a.src = "/media/a.mp4";
    p.assets.emplace("a", a);
    return p;
}

MediaClip clip_of(double duration) {
    MediaClip m;
    m.id = "c";
    m.asset_id = "a";
    m.duration = duration;
    return m;
}

void key(MediaClip& m, const std::string& name, std::vector<std::pair<double, double>> keys) {
    if (!m.keyframes) m.keyframes.emplace();
    KeyframeList list;
    for (auto [t, v] : keys) list.push_back(Keyframe{t, v, {}});
    (*m.keyframes)[name] = std::move(list);
}

TEST(FormsLayerSteps, FillFrameScale) {
    Project p = portrait_project(1920, 1080);  // landscape picture in a portrait frame
    MediaClip m = clip_of(1);
    EXPECT_NEAR(fill_frame_scale(p, m), (1920.0 / 1080.0) * (1920.0 / 1080.0), 1e-9);
    m.transform.rotation = 90;  // turned after fitting: it must grow until its short side spans the frame
    EXPECT_NEAR(fill_frame_scale(p, m), 1920.0 / 1080.0, 1e-9);
    m.transform.rotation = 0;
    m.crop.left = m.crop.right = 0.6;  // visible part held at 0.02
    EXPECT_GT(fill_frame_scale(p, m), 1.0);
    m.asset_id = "missing";
    EXPECT_EQ(fill_frame_scale(p, m), 1.0);
    Project no_size = portrait_project();
    no_size.assets.at("a").height.reset();
    EXPECT_EQ(fill_frame_scale(no_size, clip_of(1)), 1.0);
}

TEST(FormsLayerSteps, AutomaticBlurFill) {
    const Project p = portrait_project();
    MediaClip zoom_out = clip_of(4);
    key(zoom_out, "scale", {{0, 1.0}, {4, 0.8}});
    EXPECT_TRUE(needs_auto_blur_fill(p, zoom_out));

    MediaClip small = clip_of(4);
    small.transform.scale = 0.8;
    key(small, "x", {{0, 0.5}, {4, 0.5}});
    EXPECT_FALSE(needs_auto_blur_fill(p, small));  // never covers: a deliberate small picture
    MediaClip plain = clip_of(4);
    plain.transform.scale = 0.8;
    EXPECT_FALSE(needs_auto_blur_fill(p, plain));  // no placement keys

    // Rotation: 359.6 degrees is upright within half a degree, 0.6 is not.
    MediaClip turn = clip_of(4);
    key(turn, "rotation", {{0, 359.6}, {4, 359.6}});
    EXPECT_FALSE(needs_auto_blur_fill(p, turn));
    key(turn, "rotation", {{0, 359.6}, {4, 0.6}});
    EXPECT_TRUE(needs_auto_blur_fill(p, turn));

    // Short clips are sampled at both ends at least: a fade to zero opacity shows on 3 samples.
    MediaClip brief = clip_of(0.05);
    key(brief, "opacity", {{0, 1}, {0.05, 0}});
    EXPECT_TRUE(needs_auto_blur_fill(p, brief));
    // Moving off centre uncovers; an unknown asset counts as covered everywhere.
    MediaClip slide = clip_of(60);
    key(slide, "x", {{0, 0.5}, {60, 0.9}});
    EXPECT_TRUE(needs_auto_blur_fill(p, slide));
    slide.asset_id = "missing";
    EXPECT_FALSE(needs_auto_blur_fill(p, slide));
    EXPECT_FALSE(needs_auto_blur_fill(Project{}, zoom_out));

    EXPECT_EQ(blur_fill_amount(clip_of(1)), 0.022f);
    MediaClip amount = clip_of(1);
    amount.extra.set("blurFillAmount", JsonValue("0.5"));
    EXPECT_EQ(blur_fill_amount(amount), 0.022f);
    amount.extra.set("blurFillAmount", JsonValue(std::uint64_t{1}));
    EXPECT_EQ(blur_fill_amount(amount), 1.0f);
}

TEST(FormsLayerSteps, BubbleFocusEntry) {
    Project p = portrait_project();
    p.assets.at("a").width.reset();  // an unknown size counts as 16 x 9
    p.assets.at("a").height.reset();
    MediaClip m = clip_of(10);
    m.start = 2;
    FocusZoom near, far;
    near.start = 1, near.end = 2, near.x = 0.6, near.y = 0.6, near.w = 0.4, near.h = 0.4;
    far.start = 4, far.end = 5, far.x = 0.0, far.y = 0.0, far.w = 0.1, far.h = 0.1;
    m.focus_zooms = std::vector<FocusZoom>{near, far};
    // A 16:9 picture fills the width: fractions (1, 0.316); the bubble sits in its lower right.
    const double fh = (1080.0 * 9.0 / 16.0) / 1920.0;
    const std::array<double, 4> box{0.75, 0.5 + 0.3 * fh, 0.95, 0.5 + 0.45 * fh};
    auto entry = bubble_focus_entry(p, box, Clip(m));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->start, 2.0);
    EXPECT_EQ(entry->end, 12.0);
    EXPECT_EQ(entry->covers, (std::vector<bool>{true, false}));
    MediaClip none = clip_of(10);
    EXPECT_FALSE(bubble_focus_entry(p, box, Clip(none)));
    m.asset_id = "missing";
    EXPECT_FALSE(bubble_focus_entry(p, box, Clip(m)));
}

TEST(FormsLayerSteps, CursorOverlayIsPreparedOncePerFileVersion) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-forms-cursor-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "rec.cursor.json";
    CursorTrack track;
    track.samples = {{0, 0.1, 0.1}, {1, 0.5, 0.5}, {2, 0.9, 0.9}};
    std::ofstream(file) << cursor_track_to_json(track);

    Project p = portrait_project();
    p.assets.at("a").extra.set("cursorTrack", JsonValue(file.string()));
    MediaClip m = clip_of(3);
    EXPECT_FALSE(project_cursor_overlay(p, m));  // no effects
    CursorFx fx;
    fx.size = CursorSize::Large;
    m.extra.set("cursorFx", fx.to_value());
    EXPECT_FALSE(project_cursor_overlay(p, m));  // size alone draws nothing
    fx.smooth = true;
    m.extra.set("cursorFx", fx.to_value());

    auto first = project_cursor_overlay(p, m);
    ASSERT_TRUE(first);
    EXPECT_EQ(project_cursor_overlay(p, m), first);  // cached

    // From several threads at once: every answer is a prepared overlay.
    std::vector<std::thread> threads;
    std::vector<bool> ok(4, false);
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { ok[i] = project_cursor_overlay(p, m) != nullptr; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, std::vector<bool>(4, true));

    // A rewritten file (new modification time) is read again.
    track.samples.push_back({3, 0.2, 0.2});
    std::ofstream(file, std::ios::trunc) << cursor_track_to_json(track);
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    auto second = project_cursor_overlay(p, m);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->samples.size(), 4u);

    // Other settings are another entry; an unreadable file gives none and is not cached.
    fx.highlight = true;
    m.extra.set("cursorFx", fx.to_value());
    auto third = project_cursor_overlay(p, m);
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);
    std::ofstream(file, std::ios::trunc) << "not json";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_FALSE(project_cursor_overlay(p, m));
    fs::remove_all(dir);
    EXPECT_FALSE(project_cursor_overlay(p, m));
}

TEST(FormsLayerSteps, ShadeBands) {
    EXPECT_EQ(shade_bands(100, 50, -10, 10, 50, 60), (std::vector<ShadeRect>{{0, 0, 100, 10}, {50, 10, 100, 50}}));
    EXPECT_EQ(shade_bands(100, 50, 10, 10, 90, 40),
              (std::vector<ShadeRect>{{0, 0, 100, 10}, {0, 40, 100, 50}, {0, 10, 10, 40}, {90, 10, 100, 40}}));
    EXPECT_TRUE(shade_bands(100, 50, 0, 0, 100, 50).empty());
    // x1 is held to x0: the box is empty and the two side bands cover everything.
    EXPECT_EQ(shade_bands(100, 50, 60, 0, 40, 50), (std::vector<ShadeRect>{{0, 0, 60, 50}, {60, 0, 100, 50}}));
}

TEST(FormsLayerSteps, ClipMovesAndListSteps) {
    Project p = portrait_project();
    MediaClip m = clip_of(2);
    m.start = 1;
    m.track_id = "v1";
    p.clips.emplace("c", m);
    MediaClip other = m;
    other.id = "d";
    other.track_id = "v2";
    p.clips.emplace("d", other);

    EXPECT_EQ(nudge_move_of(p, "c", -2), (ClipMove{"c", "v1", 0.0}));
    EXPECT_EQ(nudge_move_of(p, "c", 0.5), (ClipMove{"c", "v1", 1.5}));
    EXPECT_FALSE(nudge_move_of(p, "x", 1));
    EXPECT_EQ(drag_move_of(p, "c", "c", "v3", -2), (ClipMove{"c", "v3", -1.0}));
    EXPECT_EQ(drag_move_of(p, "d", "c", "v3", -2), (ClipMove{"d", "v2", -1.0}));
    EXPECT_FALSE(drag_move_of(p, "x", "c", "v3", 1));
    EXPECT_TRUE(clip_on_track(p, "c", "v1"));
    EXPECT_FALSE(clip_on_track(p, "c", "v2"));
    EXPECT_FALSE(clip_on_track(p, "x", "v1"));

    std::set<std::string> given;
    auto model = [](std::string_view text) { return forms_support::json(text); };
    EXPECT_EQ(
        gemini_model_name(
            model(R"({"name": "models/models/gemini-pro", "supportedGenerationMethods": ["generateContent"]})"), given),
        std::optional<std::string>("gemini-pro"));
    EXPECT_FALSE(gemini_model_name(
        model(R"({"name": "gemini-pro", "supportedGenerationMethods": ["generateContent"]})"), given));
    EXPECT_FALSE(
        gemini_model_name(model(R"({"name": "models/embed", "supportedGenerationMethods": ["embedContent"]})"), given));
    EXPECT_FALSE(gemini_model_name(model(R"({"name": 3, "supportedGenerationMethods": ["generateContent"]})"), given));
    EXPECT_FALSE(gemini_model_name(model(R"({"name": "models/x"})"), given));
}

TEST(FormsLayerSteps, VoiceCleanupSources) {
    Project p = portrait_project();
    MediaClip m = clip_of(2);
    EXPECT_FALSE(clip_cleans_source_in(p, m, {"/media/a.mp4"}));
    m.extra.set("denoise", forms_support::json(R"({"bands": [], "amount": 0.5})"));
    EXPECT_TRUE(clip_cleans_source_in(p, m, {"/media//a.mp4"}));
    EXPECT_FALSE(clip_cleans_source_in(p, m, {"/media/b.mp4"}));

    std::vector<fs::path> taken;
    EXPECT_TRUE(needs_cleaning_once("/m/a.wav", false, taken));
    EXPECT_FALSE(needs_cleaning_once("/m/./a.wav", false, taken));
    EXPECT_FALSE(needs_cleaning_once("/m/b.wav", true, taken));
    EXPECT_EQ(taken.size(), 1u);

    {
        auto claim = CleaningClaim::claim("/m/a.wav");
        ASSERT_TRUE(claim);
        EXPECT_TRUE(CleaningClaim::is_cleaning("/m//a.wav"));
        EXPECT_FALSE(CleaningClaim::claim("/m/a.wav"));
        CleaningClaim moved = std::move(*claim);
        claim.reset();
        EXPECT_TRUE(CleaningClaim::is_cleaning("/m/a.wav"));  // the moved-from guard released nothing
    }
    EXPECT_FALSE(CleaningClaim::is_cleaning("/m/a.wav"));
    EXPECT_TRUE(CleaningClaim::claim("/m/a.wav"));
}

}  // namespace forms_layer_steps_test
