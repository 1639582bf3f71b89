// The inspector's operations without a window: value texts, section ids and descriptions, the
// accordion rule, the values sliders show for absent records, and drags fed odd pointer positions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/workspace/pointer_routes.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace inspector_ops_test {
namespace {

using namespace opstest;
using opstest::media;
using K = app::SliderKind;

TEST(InspectorTabs, AClipWithoutAPictureOpensOnItsSound) {
    core::Project p = empty_project();
    p.assets.emplace("song", asset("song", AssetKind::Audio, 30.0, true));
    p.assets.emplace("film", asset("film", AssetKind::Video, 30.0, true));
    using T = app::InspectorTab;
    struct Case {
        const char* asset;
        T stored;
        T opens;
    };
    for (const Case c :
         {Case{"song", T::Video, T::Audio}, Case{"song", T::Colour, T::Audio}, Case{"song", T::Speed, T::Speed},
          Case{"film", T::Audio, T::Audio}, Case{"film", T::Tools, T::Tools}}) {
        const core::MediaClip clip = media("c", "a1", 0.0, 5.0, c.asset);
        const auto tabs = app::shown_tabs(p, clip);
        EXPECT_EQ(app::tab_in_force(c.stored, tabs), c.opens) << c.asset << " " << static_cast<int>(c.stored);
    }
}

TEST(InspectorOps, ValueTexts) {
    struct Case {
        K kind;
        double v;
        std::string text;
    };
    const Case cases[] = {
        {K::X, 0.5, "+0"},          {K::X, 0.3, "-40"},          {K::Y, 1.0, "+100"},
        {K::X, 0.4999, "+0"},       {K::Exposure, -0.25, "-25"}, {K::Contrast, 0.0, "+0"},
        {K::Zoom, 1.5, "150%"},     {K::Volume, 0.004, "0%"},    {K::FadeIn, 0.5, "0.5s"},
        {K::Rotation, -90, "-90°"}, {K::Speed, 1.25, "1.25×"},   {K::NoiseStrength, 0.99, "99%"},
        {K::GradeMids, 0.5, "+50"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::slider_value_text(c.kind, c.v), c.text) << c.text;
}

TEST(InspectorOps, SectionIdsDescriptionsAndTheAccordion) {
    EXPECT_EQ(app::section_element_id("Fit, position & size"), "sec-fit--position---size");
    EXPECT_EQ(app::section_element_id("Mask & blur"), "sec-mask---blur");
    EXPECT_EQ(app::section_description("Colour wheels"), "Push the dark, middle and bright parts towards a colour.");
    EXPECT_EQ(app::section_description("Colour"), "A filter, then sliders for light and colour.");
    EXPECT_FALSE(app::section_description("colour"));
    EXPECT_FALSE(app::section_description("Speed ramps"));
    EXPECT_FALSE(app::section_description("Position"));

    const std::vector<std::string> titles{"Colour", "Film look", "Green screen"};
    using T = app::InspectorTab;
    struct Case {
        std::optional<std::string> stored;
        T tab;
        bool all;
        std::vector<bool> open;
    };
    const Case cases[] = {
        {std::nullopt, T::Colour, false, {true, false, false}},
        {"Film look", T::Colour, false, {false, true, false}},
        {"-colour", T::Colour, false, {false, false, false}},
        {"-colour", T::Speed, false, {true, false, false}},  // another tab's key is no choice
        {"Crop", T::Colour, false, {true, false, false}},
        {"-colour", T::Colour, true, {true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::open_sections(titles, c.tab, c.stored, c.all), c.open) << c.stored.value_or("none");
    const std::vector<std::string> one{"Sound"};
    EXPECT_EQ(app::open_sections(one, T::Audio, std::string("-audio"), false), std::vector<bool>{true});
}

// A header's click opens its section alone; a click on the open section's header keeps it open.
TEST(InspectorOps, AClickOnTheOpenSectionsHeaderKeepsItOpen) {
    app::TestView v = app::TestView(core::new_project("P"));
    const std::vector<std::string> titles{"Colour", "Film look", "Green screen"};
    const std::vector<bool> film{false, true, false};
    app::click_section_header(v, "Film look");
    EXPECT_EQ(app::open_sections(titles, app::InspectorTab::Colour, inspector_of(v).open_section, false), film);
    app::click_section_header(v, "Film look");
    EXPECT_EQ(app::open_sections(titles, app::InspectorTab::Colour, inspector_of(v).open_section, false), film);
}

TEST(InspectorOps, AbsentRecordsReadAsTheirDefaults) {
    core::MediaClip m = media("c", "v1", 0.0, 4.0);
    const core::Clip c(m);
    EXPECT_EQ(app::slider_value(K::KeyStrength, c, 0), 0.5);
    EXPECT_EQ(app::slider_value(K::KeySoft, c, 0), 0.4);
    EXPECT_DOUBLE_EQ(app::slider_value(K::MaskSoft, c, 0), 0.2f);
    EXPECT_EQ(app::slider_value(K::MaskX, c, 0), 0.5);
    EXPECT_EQ(app::slider_value(K::EffectStrength, c, 0), 1.0);
    EXPECT_EQ(app::slider_value(K::NoiseStrength, c, 0), 0.0);
    EXPECT_EQ(app::slider_value(K::TextY, c, 0), 0.0);  // not a title
    core::MediaClip vexel_clean = m;
    core::JsonObject d;
    d.insert("engine", core::JsonValue("vexel"));
    vexel_clean.extra.insert("denoise", core::JsonValue(std::move(d)));
    EXPECT_EQ(app::slider_value(K::NoiseStrength, core::Clip(vexel_clean), 0), 0.82);
    // The fade limit: half the clip, at most 3 s.
    EXPECT_EQ(app::slider_range(K::FadeIn, core::Clip(media("s", "v1", 0, 1.0))).second, 0.5);
    EXPECT_EQ(app::slider_range(K::FadeOut, core::Clip(media("l", "v1", 0, 10.0))).second, 3.0);
}

TEST(InspectorOps, PointerPositionsThatAreNotNumbersChangeNothing) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 0.0, 4.0));
    app::TestView v = app::TestView(p);
    selection_of(v).selected_clip = "c1";
    app::note_slider_track(v, K::Zoom, 100.0f, 0.0f);  // a track laid out without width
    app::begin_slider_drag(v, K::Zoom, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(inspector_of(v).slider_drag);
    app::begin_slider_drag(v, K::Zoom, 100.5f);
    ASSERT_TRUE(inspector_of(v).slider_drag);
    EXPECT_EQ(project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale, 2.125);
    app::drag_slider_to(v, std::numeric_limits<float>::infinity());
    app::drag_slider_to(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale, 2.125);
    // The clip deleted under the drag: moves change nothing, the release still records the change.
    project_of(v).clips.erase("c1");
    app::drag_slider_to(v, 50.0f);
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(app::finish_drags(v));
}

TEST(InspectorOps, ASliderDragThatOnlyAutosaveTouchedRecordsNothing) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 0.0, 4.0));
    app::TestView v = app::TestView(p);
    selection_of(v).selected_clip = "c1";
    // A press that changes nothing, then autosave writes the save time and the view mid-drag.
    inspector_of(v).slider_drag = app::SliderDrag{"c1", project_of(v), static_cast<std::uint8_t>(K::Zoom)};
    playhead_of(v) = 1.5;
    (void)app::autosave_snapshot(v);
    ASSERT_FALSE(project_of(v) == inspector_of(v).slider_drag->before);
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_TRUE(history_of(v).undo.empty());
}

// ----- the release -----

core::CaptionWord heard(std::string text, double start, double end, double src) {
    core::CaptionWord w{std::move(text), start, end, {}};
    w.extra.set("asset", core::JsonValue("v"));
    w.extra.set("srcStart", core::JsonValue(src));
    w.extra.set("srcEnd", core::JsonValue(src + (end - start)));
    return w;
}

// Clip "c1" of asset "v" on track "v1", and two clips after it.
core::Project drag_project() {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 0.0, 4.0));
    put(p, media("c2", "v1", 10.0, 4.0));
    put(p, media("c3", "v1", 14.0, 4.0));
    return p;
}

double volume_of(const app::Vexel& v) { return project_of(v).clips.at("c1").get_if<core::MediaClip>()->volume; }
bool graded(const app::Vexel& v) { return project_of(v).clips.at("c1").extra().contains("grade"); }

TEST(FinishDrags, TheReleaseCommitsEachPendingDragInOrderWithoutTrimming) {
    app::TestView v = app::TestView(drag_project());
    selection_of(v).selected_clip = "c1";
    // A full undo list: the drags' entries go on top of it untrimmed.
    for (int i = 0; i < 200; ++i)
        app::edit_with_undo(v, [&](core::Project& p) { p.clips.at("c1").common().start = 0.001 * (i + 1); });
    ASSERT_EQ(history_of(v).undo.size(), 200u);
    clip_commands_of(v).drop_ghost = app::DropGhost{0, 0, 1.0, 2.0};

    // A slider drag and a wheel drag pending at once; the wheel's press came after the slider's moves.
    inspector_of(v).slider_drag = app::SliderDrag{"c1", project_of(v), static_cast<std::uint8_t>(K::Volume)};
    project_of(v).clips.at("c1").get_if<core::MediaClip>()->volume = 0.25;
    clip_tools_of(v).wheel_drag = app::WheelDrag{"c1", project_of(v), 1};
    clip_tools_of(v).wheel_bounds[1] = gui::Bounds{{0.0f, 0.0f}, {100.0f, 100.0f}};
    app::move_wheel(v, 1, {90.0f, 50.0f});
    ASSERT_TRUE(graded(v));
    // A keyframe-graph drag that moved nothing, pressed while two clips overlap: the passes it does
    // not run would part them and make an entry of their own.
    project_of(v).clips.at("c3").common().start = 11.0;
    inspector_of(v).graphs.key_drag = app::KeyGraphDrag{"c1", project_of(v), "x", 0.0};

    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_FALSE(clip_commands_of(v).drop_ghost);
    EXPECT_FALSE(inspector_of(v).slider_drag || clip_tools_of(v).wheel_drag || inspector_of(v).graphs.key_drag);
    EXPECT_EQ(history_of(v).undo.size(), 202u);
    EXPECT_EQ(project_of(v).clips.at("c3").start(), 11.0);  // no pass ran
    EXPECT_FALSE(app::finish_drags(v));

    // The wheel's entry is the newer one.
    app::undo(v);
    EXPECT_FALSE(graded(v));
    EXPECT_EQ(volume_of(v), 0.25);
    app::undo(v);
    EXPECT_EQ(volume_of(v), 1.0);
    app::redo(v);
    app::redo(v);
    // The next ordinary edit trims the list back to 200.
    app::edit_with_undo(v, [](core::Project& p) { p.clips.at("c2").common().start = 9.0; });
    EXPECT_EQ(history_of(v).undo.size(), 200u);
}

// The slider's commit makes the automatic captions again when its change moved the spoken words.
TEST(FinishDrags, ASliderReleaseRemakesTheAutomaticCaptions) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    core::words_to_json(p, "v", std::vector<core::TranscriptWord>{{"one", 1.0, 1.5}, {"two", 2.8, 3.3}}, std::nullopt);
    put(p, media("c1", "v1", 0.0, 20.0));
    core::CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "v1";
    cap.start = 1.0;
    cap.duration = 2.3;
    cap.origin = "auto";
    cap.words = {heard("one", 0, 0.5, 1.0), heard("two", 1.8, 2.3, 2.8)};
    put(p, cap);
    app::TestView v = app::TestView(p);
    selection_of(v).selected_clip = "c1";
    inspector_of(v).slider_drag = app::SliderDrag{"c1", project_of(v), static_cast<std::uint8_t>(K::Speed)};
    // The drag's live change: the clip plays two seconds later, its words with it.
    project_of(v).clips.at("c1").common().start = 2.0;
    ASSERT_TRUE(project_of(v).clips.contains("cap"));
    EXPECT_TRUE(app::finish_drags(v));
    EXPECT_FALSE(project_of(v).clips.contains("cap"));  // made again, on the words' new times
    bool captioned = false;
    for (const auto& [id, clip] : project_of(v).clips)
        if (const auto* c = clip.get_if<core::CaptionClip>()) {
            captioned = true;
            EXPECT_GE(c->start, 3.0 - 1e-9) << id;  // "one" is now heard at 3 s
        }
    EXPECT_TRUE(captioned);
    EXPECT_EQ(history_of(v).undo.size(), 1u);  // the drag and the captions made again: one entry
}

// Where a speed drag ends is the value under the pointer, whatever path the pointer took there: every
// move is made on the clip as it was at the press. Generated over what a retime changes of a clip
// (its fades, keys, ramp, a sound linked to it, a length off the frame grid, a locked sound) and over
// paths that go far both ways and come back, and random ones.
TEST(SliderDrags, ASpeedDragEndsAtThePointersValueWhateverPathItTook) {
    struct Case {
        std::string name;
        std::function<void(core::Project&)> set;
    };
    const auto c1 = [](core::Project& p) -> core::MediaClip& { return *p.clips.at("c1").get_if<core::MediaClip>(); };
    const std::vector<Case> cases{
        {"plain", [](core::Project&) {}},
        {"fades",
         [c1](core::Project& p) {
             c1(p).fade_in = 1.0;
             c1(p).fade_out = 1.5;
         }},
        {"keys",
         [c1](core::Project& p) {
             core::set_keyframe(c1(p), "opacity", 0.5, 0.2);
             core::set_keyframe(c1(p), "opacity", 3.25, 1.0);
         }},
        {"ramp",
         [c1](core::Project& p) {
             c1(p).speed_ramp = std::vector<double>{2, 1, 0.5, 1, 2};
         }},
        {"off the frames",
         [c1](core::Project& p) {
             c1(p).duration = 3.7;
             c1(p).speed = 1.3;
         }},
        {"linked sound with fades",
         [c1](core::Project& p) {
             core::MediaClip s = media("s1", "a1", 0.0, 4.0);
             s.fade_out = 2.0;
             s.link_id = c1(p).link_id = "L";
             put(p, s);
         }},
        {"magnet", [](core::Project& p) { p.settings.magnetic = true; }},
    };
    // Speeds on the slider's 0.05 steps.
    std::vector<std::vector<double>> paths{
        {1.0, 4.0, 1.0}, {1.0, 0.1, 1.0}, {2.0, 0.1, 4.0, 0.5}, {1.5, 3.95, 0.15, 1.5}};
    std::mt19937 random(7);
    for (int i = 0; i < 6; ++i) {
        std::vector<double> path;
        for (int k = 0; k < 12; ++k) path.push_back(std::uniform_int_distribution<int>(2, 80)(random) / 20.0);
        paths.push_back(std::move(path));
    }
    const auto x_of = [](double speed) { return static_cast<float>(100.0 + 400.0 * (speed - 0.1) / 3.9); };
    for (const Case& c : cases) {
        core::Project p = empty_project();
        p.tracks = {track("v1"), track("a1")};
        p.assets.emplace("v", asset("v", AssetKind::Video, 60.0, true));
        put(p, media("c1", "v1", 0.0, 4.0));
        put(p, media("c2", "v1", 4.0, 3.0));
        c.set(p);
        for (const std::vector<double>& path : paths) {
            SCOPED_TRACE(c.name + " to " + std::to_string(path.back()) + " over " + std::to_string(path.size()));
            const auto dragged = [&](std::span<const double> speeds) {
                app::TestView v = app::TestView(p);
                selection_of(v).selected_clip = "c1";
                app::note_slider_track(v, K::Speed, 100.0f, 400.0f);
                app::begin_slider_drag(v, K::Speed, x_of(speeds.front()));
                for (double s : speeds.subspan(1)) app::drag_slider_to(v, x_of(s));
                app::end_slider_drag(v);
                return project_of(v);
            };
            const core::Project along = dragged(path);
            const core::Project straight = dragged(std::span(&path.back(), 1));
            EXPECT_EQ(along.clips.at("c1").get_if<core::MediaClip>()->speed, path.back());
            EXPECT_TRUE(along == straight);
            const auto* a = along.clips.at("c1").get_if<core::MediaClip>();
            const auto* b = straight.clips.at("c1").get_if<core::MediaClip>();
            EXPECT_EQ(a->duration, b->duration);
            EXPECT_EQ(a->fade_in, b->fade_in);
            EXPECT_EQ(a->fade_out, b->fade_out);
        }
    }
}

}  // namespace
}  // namespace inspector_ops_test
