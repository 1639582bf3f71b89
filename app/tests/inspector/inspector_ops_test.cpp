// The inspector's operations without a window: value texts, section ids and descriptions, the
// accordion rule, the values sliders show for absent records, and drags fed odd pointer positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/vexel.hpp"
#include "core/tests/ops_support.hpp"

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
    for (const Case c : {Case{"song", T::Video, T::Audio}, Case{"song", T::Colour, T::Audio},
                         Case{"song", T::Speed, T::Speed}, Case{"film", T::Audio, T::Audio},
                         Case{"film", T::Tools, T::Tools}}) {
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
        {K::X, 0.5, "+0"},          {K::X, 0.3, "-40"},         {K::Y, 1.0, "+100"},     {K::X, 0.4999, "+0"},
        {K::Exposure, -0.25, "-25"}, {K::Contrast, 0.0, "+0"},  {K::Zoom, 1.5, "150%"},  {K::Volume, 0.004, "0%"},
        {K::FadeIn, 0.5, "0.5s"},   {K::Rotation, -90, "-90°"}, {K::Speed, 1.25, "1.25×"}, {K::NoiseStrength, 0.99, "99%"},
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
    app::Vexel v = app::Vexel::for_tests(p, {});
    v.selection.selected_clip = "c1";
    app::note_slider_track(v, K::Zoom, 100.0f, 0.0f);  // a track laid out without width
    app::begin_slider_drag(v, K::Zoom, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(v.inspector.slider_drag);
    app::begin_slider_drag(v, K::Zoom, 100.5f);
    ASSERT_TRUE(v.inspector.slider_drag);
    EXPECT_EQ(v.project.clips.at("c1").get_if<core::MediaClip>()->transform.scale, 2.125);
    app::drag_slider_to(v, std::numeric_limits<float>::infinity());
    app::drag_slider_to(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(v.project.clips.at("c1").get_if<core::MediaClip>()->transform.scale, 2.125);
    // The clip deleted under the drag: moves change nothing, the release still records the change.
    v.project.clips.erase("c1");
    app::drag_slider_to(v, 50.0f);
    EXPECT_TRUE(app::route_pointer_up(v));
    EXPECT_EQ(v.history.undo.size(), 1u);
    EXPECT_FALSE(app::route_pointer_up(v));
}

TEST(InspectorOps, ASliderDragThatOnlyAutosaveTouchedRecordsNothing) {
    core::Project p = empty_project();
    p.tracks = {track("v1")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("c1", "v1", 0.0, 4.0));
    app::Vexel v = app::Vexel::for_tests(p, {});
    v.selection.selected_clip = "c1";
    // A press that changes nothing, then autosave writes the save time and the view mid-drag.
    v.inspector.slider_drag = app::SliderDrag{"c1", v.project, static_cast<std::uint8_t>(K::Zoom)};
    v.playback.playhead = 1.5;
    (void)app::autosave_snapshot(v);
    ASSERT_FALSE(v.project == v.inspector.slider_drag->before);
    EXPECT_TRUE(app::route_pointer_up(v));
    EXPECT_TRUE(v.history.undo.empty());
}

}  // namespace
}  // namespace inspector_ops_test
