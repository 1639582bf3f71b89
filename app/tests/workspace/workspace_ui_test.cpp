// The workspace drawn by the real main window on the headless back end: the drawer and the side panel
// in a narrow window, the rail and the tool strip, the Simple edit panel's content for each kind of
// selection, the tool rows of Advanced mode, the bleep chips and the framing offer's bar.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <string>
#include <vector>

#include "app/qa/qa_state.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/ui/edit_panels.hpp"
#include "app/ui/tools_panel.hpp"
#include "app/tests/workspace/framing_support.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "core/forms/text_style.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/bleeps.hpp"
#include "app/qa/qa.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace workspace_ui_test {
namespace {

using frame_test::MainFrame;
using workspace_test::every_kind_project;

struct Editor : MainFrame {
    explicit Editor(gui::Size size, core::Project p = every_kind_project()) : MainFrame(size, true, std::move(p)) {}
    void select(std::vector<std::string> ids) {
        update([&](app::Vexel& v) {
            selection_of(v).selected_clip = ids.front();
            selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
            std::ranges::sort(selection_of(v).also_selected);
        });
    }
    std::size_t strip_buttons() {
        std::size_t n = 0;
        for (const auto& row : app::tool_table) n += probe(std::string(row.id));
        return n;
    }
};

TEST(WorkspaceWindow, ANarrowWindowGivesItsPlaceToTheSidePanelOrTheDrawer) {
    Editor f({1179, 900});
    f.select({"video"});
    EXPECT_TRUE(f.probe("side-panel"));
    EXPECT_TRUE(f.probe("tab-properties"));
    EXPECT_FALSE(f.probe("media-drawer"));
    EXPECT_TRUE(f.probe("rail"));
    f.click("rail-media");
    EXPECT_TRUE(f.probe("media-drawer"));
    EXPECT_FALSE(f.probe("side-panel"));
    // A tool in the strip closes the drawer and its block shows in the side panel.
    f.click("ctx-crop");
    EXPECT_FALSE(f.probe("media-drawer"));
    EXPECT_TRUE(f.probe("side-panel"));
    EXPECT_EQ(frame_of(f.vexel()).active_tool, std::optional<std::uint8_t>(13));
    EXPECT_TRUE(f.probe("tools-done"));
    EXPECT_TRUE(f.probe("tool-reset"));
    f.click("tools-done");
    EXPECT_FALSE(frame_of(f.vexel()).active_tool);
    // Ask takes the place even with nothing selected.
    f.update([](app::Vexel& v) { selection_of(v).selected_clip.reset(); });
    EXPECT_TRUE(f.probe("media-drawer"));
    f.update([](app::Vexel& v) { frame_of(v).right_panel_tab = 1; });
    EXPECT_FALSE(f.probe("media-drawer"));
    EXPECT_TRUE(f.probe("ask-panel"));
}

TEST(WorkspaceWindow, TheToolStripFollowsTheWidthAndTheSelection) {
    for (const float width : {1199.0f, 1200.0f}) {
        Editor f({width, 900});
        EXPECT_EQ(f.strip_buttons(), 13u) << "nothing selected: bubble and cursor left out";
        const float w = f.bounds("ctx-crop")->size.width;
        if (width >= 1200) {
            EXPECT_GE(w, 78.0f);
        } else {
            EXPECT_GE(w, 60.0f);
            EXPECT_LT(w, 78.0f);
        }
        EXPECT_TRUE(f.shows("Edit · Nothing selected"));
        EXPECT_TRUE(f.shows(app::nothing_selected_text));
        f.click("ctx-zoom");
        EXPECT_EQ(status_of(f.vexel()).text, "Click a clip on the timeline first.");
    }
    Editor f({1400, 900});
    f.select({"title"});
    EXPECT_EQ(f.strip_buttons(), 0u);
    EXPECT_TRUE(
        f.shows("These tools are for videos and photos. Change this title in the panel on the right, or click "
                "a video or photo."));
    f.select({"adjust"});
    EXPECT_TRUE(
        f.shows("These tools are for videos and photos. Change this adjustment layer in the panel on the "
                "right, or click a video or photo."));
    f.update([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; });
    EXPECT_FALSE(f.probe("tool-strip"));
    EXPECT_TRUE(f.probe("inspector"));
}

// Only a diagram the infographic editor can read makes a clip an infographic: a "diagram" entry that
// is no diagram gets no note and no button to an editor that could not open it.
// A strip button is drawn open only while its tool has a clip to work on: with the selection gone the
// open tool's button looks like its neighbours.
TEST(WorkspaceWindow, AnOpenToolIsNotDrawnOpenWithNothingSelected) {
    Editor f({1280, 720});
    f.select({"video"});
    f.click("ctx-transition");
    ASSERT_TRUE(frame_of(f.vexel()).active_tool);
    const auto fill = [&](const char* id) {
        const gui::Bounds b = *f.bounds(id);
        const gui::BgraImage shot = f.kit.t.snapshot();
        const auto x = static_cast<std::size_t>(b.left() + 3), y = static_cast<std::size_t>(b.center().y);
        const std::uint8_t* px = shot.bytes.data() + (y * shot.width + x) * 4;
        return std::array<std::uint8_t, 3>{px[0], px[1], px[2]};
    };
    EXPECT_NE(fill("ctx-transition"), fill("ctx-crop")) << "drawn open while its clip is selected";
    f.update([](app::Vexel& v) { selection_of(v).selected_clip.reset(); });
    EXPECT_EQ(fill("ctx-transition"), fill("ctx-crop"));
}

TEST(WorkspaceWindow, AClipWithAnUnreadableDiagramIsOfferedNoInfographicEditor) {
    core::Project p = every_kind_project();
    core::TextClip broken = *p.clips.at("title").get_if<core::TextClip>();
    broken.id = "not-info";
    core::JsonObject style;
    style.set("diagram", core::JsonValue(std::string("a flow")));
    broken.style = core::JsonValue(std::move(style));
    p.clips.insert_or_assign(broken.id, core::Clip(broken));
    Editor f({1400, 900}, std::move(p));
    f.select({"not-info"});
    EXPECT_FALSE(f.probe("infographic-edit"));
    EXPECT_FALSE(f.shows(app::infographic_note));
    f.select({"info"});
    EXPECT_TRUE(f.probe("infographic-edit"));
}

TEST(WorkspaceWindow, TheSimpleEditPanelShowsOneContentForEachSelection) {
    struct Case {
        std::vector<std::string> selection;
        std::vector<std::string> probes;     // shown
        std::vector<std::string> no_probes;  // not shown
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{"beep"}, {"bleep-sound-tone", "bleep-mute-all", "bleep-default"}, {"tl-freeze"}, {"Edit · Bleep"}},
        {{"info"}, {"infographic-edit"}, {"text-card"}, {app::infographic_note}},
        {{"video"},
         {"tl-freeze", "tl-rotate", "ctx-split"},
         {"text-card"},
         {app::simple_tools_hint, app::advanced_hint, "Edit · Video clip"}},
        {{"music"}, {"tl-freeze"}, {}, {app::simple_tools_hint, "Edit · Music"}},
        {{"title"},
         {"text-card", "text-pos-top", "text-pos-bottom", "text-more", "font-inter-black", "colour-ffd400"},
         {"tl-freeze", "text-motion-drift", "text-box"},
         {"Text"}},
        {{"beep", "shape", "video"}, {"bleep-sound-tone"}, {}, {app::mixed_selection_text, "Edit · 3 things"}},
        {{"shape", "video"}, {}, {"text-card"}, {app::mixed_selection_text}},
    };
    Editor f({1400, 900});
    for (const Case& c : cases) {
        f.select(c.selection);
        for (const auto& p : c.probes) EXPECT_TRUE(f.probe(p)) << c.selection.front() << " " << p;
        for (const auto& p : c.no_probes) EXPECT_FALSE(f.probe(p)) << c.selection.front() << " " << p;
        for (const auto& t : c.texts) EXPECT_TRUE(f.shows(t)) << c.selection.front() << " " << t;
    }
    // More… opens the title's Motion and Accent chips and the whole style panel; a chip opens its
    // list under it, a choice is stored and shuts the list.
    f.select({"title"});
    f.click("text-more");
    EXPECT_TRUE(f.shows("Motion: none"));
    EXPECT_TRUE(f.shows("Accent: none"));
    EXPECT_FALSE(f.probe("text-motion-drift"));
    EXPECT_TRUE(f.probe("text-box"));
    EXPECT_TRUE(f.shows("Fewer"));
    f.click("text-motion");
    ASSERT_TRUE(f.probe("text-motion-drift"));
    EXPECT_GE(f.bounds("text-motion-none")->top(), f.bounds("text-motion")->bottom()) << "the list is under its chip";
    f.click("text-motion-drift");
    EXPECT_EQ(core::TextStyle::merge_json(core::TextStyle::default_style(),
                                          project_of(f.vexel()).clips.at("title").get_if<core::TextClip>()->style)
                  .motion,
              core::Loop::Drift);
    EXPECT_FALSE(f.probe("text-motion-drift"));
    EXPECT_TRUE(f.shows("Motion: drift"));
    // The open list's own chip shuts it: the press outside shuts it and the click that follows does
    // not open it again. The Accent chip pressed while Motion is open opens Accent alone.
    f.click("text-motion");
    ASSERT_TRUE(f.probe("text-motion-none"));
    f.click("text-motion");
    EXPECT_FALSE(f.probe("text-motion-none"));
    f.click("text-motion");
    f.click("text-accent");
    EXPECT_FALSE(f.probe("text-motion-none"));
    EXPECT_TRUE(f.probe("text-accent-side-bar"));
    f.click("text-accent-frame");
    EXPECT_FALSE(f.probe("text-accent-side-bar"));
    f.click("text-pos-bottom");
    EXPECT_DOUBLE_EQ(project_of(f.vexel()).clips.at("title").get_if<core::TextClip>()->transform.y, 0.75);
}

// The Simple title card: the position buttons by their lower-case names; the follow controls are the
// last of the style extras, after Motion and Accent and before "Fewer" and the text tool's controls,
// so they wait behind "More…"; a caption has none.
TEST(WorkspaceWindow, TheTitleCardFollowControlsStandAfterAccentAmongTheExtras) {
    struct Row {
        const char* what;
        const char* clip;
        bool more_open;
        bool follow_shown;
    };
    const Row rows[] = {
        {"folded", "title", false, false},
        {"More… open", "title", true, true},
        {"a caption keeps its place", "cap", true, false},
    };
    Editor f({1400, 900});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.update([&](app::Vexel& v) { workspace_of(v).title_more_open = row.more_open; });
        f.select({row.clip});
        ASSERT_TRUE(f.probe("text-card"));
        for (const char* id : {"text-pos-top", "text-pos-middle", "text-pos-bottom"}) EXPECT_TRUE(f.probe(id)) << id;
        EXPECT_EQ(f.bounds("pin-follow").has_value(), row.follow_shown);
        if (!row.follow_shown) continue;
        const auto follow = f.bounds("pin-follow");
        const auto accent = f.bounds("text-accent");
        const auto tool = f.bounds("text-style-panel");
        ASSERT_TRUE(follow && accent && tool);
        EXPECT_GE(follow->top(), accent->bottom());
        EXPECT_LE(follow->bottom(), tool->top());
        const auto more = f.bounds("text-more");
        ASSERT_TRUE(more);
        EXPECT_LE(follow->bottom(), more->top());
    }
    f.select({"title"});
    f.click("text-pos-middle");
    EXPECT_DOUBLE_EQ(project_of(f.vexel()).clips.at("title").get_if<core::TextClip>()->transform.y, 0.5);
}

TEST(WorkspaceWindow, BleepChipsChangeTheBleepAndTheSoundForNewBleeps) {
    Editor f({1400, 900});
    f.select({"beep"});
    EXPECT_TRUE(f.shows("Used for new bleeps"));
    f.click("bleep-sound-boing");
    EXPECT_EQ(project_of(f.vexel()).clips.at("beep").get_if<core::BleepClip>()->sound, "boing");
    EXPECT_TRUE(f.shows("Use for new bleeps"));
    f.click("bleep-default");
    EXPECT_EQ(core::bleep_sound(project_of(f.vexel())), "boing");
    EXPECT_TRUE(f.shows("Used for new bleeps"));
    const std::size_t undo = history_of(f.vexel()).undo.size();
    f.click("bleep-default");
    EXPECT_EQ(history_of(f.vexel()).undo.size(), undo) << "the same sound again adds no step";
    f.click("bleep-mute-all");
    EXPECT_EQ(project_of(f.vexel()).clips.at("beep").get_if<core::BleepClip>()->mute, "all");
    // The Bleep button adds a half-second bleep at the playhead and selects only it.
    f.update([](app::Vexel& v) { playhead_of(v) = 2.0; });
    f.click("ctx-bleep");
    const auto& sel = selection_of(f.vexel()).selected_clip;
    ASSERT_TRUE(sel);
    const core::Clip& added = project_of(f.vexel()).clips.at(*sel);
    EXPECT_TRUE(added.is<core::BleepClip>());
    EXPECT_DOUBLE_EQ(added.start(), 2.0);
    EXPECT_DOUBLE_EQ(added.duration(), 0.5);
}

// The edit panel alone, as the inspector places it in Advanced mode.
struct PanelWindow {
    kittest::KitApp k;
    gui::Entity<app::Vexel> view;
    explicit PanelWindow(const std::string& selected, std::optional<std::uint8_t> tool = {},
                         core::Project project = every_kind_project())
        : view(app::new_test_vexel(k.t.app(), std::move(project), {})) {
        vexeltest::update_view(k.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            panels_of(v).mode = app::EditorMode::Advanced;
            selection_of(v).selected_clip = selected;
            frame_of(v).active_tool = tool;
        });
        app::qa_clear_probes();
        k.t.open_window({.size = {400, 900}}, [this](gui::Window& window, gui::App&) {
            return guitest::fn_view([this, &window] {
                return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                    app::qa_frame_begin();
                    auto column = gui::div().size_full().flex_col();
                    for (auto& e : app::render_edit_panel(v, window, 0, workspace_of(v).edit_scroll, 0.0f))
                        column.child(std::move(e));
                    return gui::AnyElement(std::move(column).child(app::qa_frame_end_element()));
                });
            });
        });
        k.t.run_until_parked();
    }
    bool probe(const std::string& name) { return app::qa_probe_snapshot().contains(name); }
    void click(const std::string& id) {
        const auto b = k.t.main_window().bounds_of(id);
        ASSERT_TRUE(b) << id;
        k.t.click({b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2});
        k.t.run_until_parked();
        // The window does not watch the view: draw what the click changed.
        k.t.main_window().refresh();
        k.t.run_until_parked();
    }
    const app::Vexel& v() { return vexeltest::read_view(k.t.app(), view); }
};

TEST(WorkspaceWindow, AdvancedModeListsTheToolRowsThatOpenAndClose) {
    PanelWindow w("video");
    for (const auto& row : app::tool_table) {
        const bool offered = app::tool_always_offered(row.number());
        EXPECT_EQ(w.probe(std::string(row.id)), offered) << row.id;
    }
    w.click("ctx-speed");
    EXPECT_EQ(frame_of(w.v()).active_tool, std::optional<std::uint8_t>(0));
    w.click("ctx-speed");
    EXPECT_FALSE(frame_of(w.v()).active_tool);

    // The open row's choices come under it, every speed at once and no fold.
    PanelWindow speed("video", 0);
    EXPECT_TRUE(speed.probe("tool-panel"));
    EXPECT_TRUE(speed.probe("speed-0.25"));
    EXPECT_FALSE(speed.probe("tool-more"));
    EXPECT_TRUE(speed.probe("tool-reset"));

    // A shape is listed the same rows, those that do not apply to it dimmed: only a title or caption
    // has a section of its own instead.
    core::Project with_shape = every_kind_project();
    core::ShapeClip box;
    box.id = "box";
    box.track_id = "t3";
    box.duration = 4.0;
    box.shape = "rect";
    with_shape.clips.insert_or_assign(box.id, core::Clip(box));
    PanelWindow shape("box", std::nullopt, std::move(with_shape));
    for (const char* id : {"ctx-framing", "ctx-crop", "ctx-zoom", "ctx-speed", "ctx-rewind", "ctx-volume", "ctx-look",
                           "ctx-effect", "ctx-cinematic", "ctx-transition", "ctx-animate", "ctx-mask", "ctx-beats"})
        EXPECT_TRUE(shape.probe(id)) << id;

    PanelWindow photo("photo");
    photo.click("ctx-speed");
    EXPECT_FALSE(frame_of(photo.v()).active_tool);
    EXPECT_EQ(status_of(photo.v()).text, "Photos have no speed. Try Zoom or Animate to make a photo move.");
}

// The open tool's choices: the zoom tool in the Simple block and under the Advanced row (with Reset);
// Animate offers the automatic zooms only where they can work; a selection the tools do not take shows
// no panel.
TEST(WorkspaceWindow, TheOpenToolShowsItsChoicesWhereTheyAreBuilt) {
    Editor f({1400, 900});
    f.select({"video"});
    f.click("ctx-zoom");
    for (const char* id :
         {"tool-panel", "zoom-slow-in", "zoom-spot", "zoom-strength-normal", "zoom-remove", "tool-reset"})
        EXPECT_TRUE(f.probe(id)) << id;
    EXPECT_LE(f.bounds("tool-panel")->size.width, 274.0f);
    f.click("zoom-strength-strong");
    f.click("zoom-slow-in");
    const auto& clip = *project_of(f.vexel()).clips.at("video").get_if<core::MediaClip>();
    EXPECT_EQ(core::motion_in_preset(clip), 1);
    EXPECT_EQ(clip.extra.find("motionZoom")->as_double(), 1.4);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    // Animate in Simple mode on a clip without a recording's clicks offers its motions, not the click zooms.
    f.click("ctx-animate");
    EXPECT_TRUE(f.probe("tool-panel"));
    EXPECT_TRUE(f.probe("animate-zoom-in"));
    EXPECT_FALSE(f.probe("zoom-here"));
    f.click("ctx-rewind");
    EXPECT_TRUE(f.probe("rewind-range"));

    PanelWindow w("video");
    w.click("ctx-animate");
    ASSERT_EQ(frame_of(w.v()).active_tool, std::optional<std::uint8_t>(7)) << status_of(w.v()).text;
    EXPECT_TRUE(w.probe("zoom-here"));
    EXPECT_FALSE(w.probe("auto-zoom-clicks"));
    w.click("ctx-zoom");
    ASSERT_TRUE(w.probe("zoom-slow-out"));
    w.click("zoom-slow-out");
    vexeltest::change_view(w.k.t.app(), w.view, [](app::Vexel& v) {
        auto& m = *project_of(v).clips.at("video").get_if<core::MediaClip>();
        m.focus_zooms = std::vector<core::FocusZoom>{core::FocusZoom{.id = "z1", .start = 0.5, .end = 2.5}};
    });
    w.k.t.main_window().refresh();
    w.k.t.run_until_parked();
    const std::size_t undo = history_of(w.v()).undo.size();
    w.click("tool-reset");
    const auto& reset = *project_of(w.v()).clips.at("video").get_if<core::MediaClip>();
    EXPECT_EQ(core::motion_in_preset(reset), 0);
    EXPECT_FALSE(reset.focus_zooms) << "Reset takes the zooms off like Remove zoom";
    EXPECT_EQ(history_of(w.v()).undo.size(), undo + 1);

    for (const char* other : {"title", "adjust", "music"}) {
        app::TestView v = app::TestView(every_kind_project());
        selection_of(v).selected_clip = other;
        EXPECT_EQ(app::render_tools_panel(v, 8, w.k.t.main_window()).has_value(), std::string_view(other) == "music")
            << other;
    }
}

TEST(WorkspaceWindow, TheFramingOfferBarTakesACardAndGoes) {
    using namespace opstest;
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 5.0, true);
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 5.0, "v"));
    Editor f({1600, 1000}, p);
    f.update([](app::Vexel& v) {
        const std::vector<std::string> added{"c1"};
        framingtest::frame_imported_clips(v, added);
    });
    ASSERT_TRUE(f.probe("framing-offer-scroll"));
    for (const char* card : {"offer-follow", "offer-blur", "offer-fill", "offer-layout", "offer-keep"})
        EXPECT_TRUE(f.probe(card)) << card;
    EXPECT_TRUE(f.shows(std::string(app::framing_offer_title_narrow)) ||
                f.shows(std::string(app::framing_offer_title)));
    f.click("offer-fill");
    EXPECT_FALSE(f.probe("framing-offer-scroll"));
    EXPECT_TRUE(opstest::media_of(project_of(f.vexel()), "c1").extra.contains("fillsFrame"));
    EXPECT_NE(app::qa_state_reply(f.vexel(), f.window()).find("\"framingOffer\":false"), std::string::npos);
}

}  // namespace
}  // namespace workspace_ui_test
