// The workspace's operations on headless views: where the drawer and the side panel go by window
// width, the Ask tab, the open drawer and the tour; the rail; the tool gate and the tool strip's click;
// the framing offer after an import, where it may show, its cards and each card's edit.
#include <gtest/gtest.h>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "tests/support/media_fixtures.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <optional>

#include "app/tests/workspace_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/tests/workspace/framing_support.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/graphics/clip_geometry.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/ops/face_frame.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/face_follow.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "core/frame_format.hpp"
#include "core/motion/keyframes.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace workspace_ops_test {
namespace {

using workspace_test::every_kind_project;

// Builds a fresh headless view for one case. The project is taken by value and moved in, so a test
// that hands over a named project keeps its own copy unless it moves it too.
app::TestView view(core::Project p = every_kind_project()) { return app::TestView(std::move(p)); }

// Below 1180 px the drawer and the side panel compete for one slot, and the table fixes who wins.
// At 1179 a selected clip shows the panel while the drawer is closed, an open drawer takes the
// slot back, and the Ask tab takes it even from an open drawer. With neither a selection nor Ask,
// the drawer has the slot whether or not it is open.
TEST(WorkspaceLayout, DrawerAndSidePanelShareTheRoomOfANarrowWindow) {
    struct Case {
        const char* what;
        float width;
        bool ask, selected, drawer_open;
        // The tour step overrides the narrow rule: step 1 shows both sides at 1179 px, while step
        // 2 leaves the drawer alone. An empty value means that no tour runs.
        std::optional<std::uint32_t> tour;
        // The two expected answers, for drawer_allowed and side_panel_shown in that order.
        bool drawer, panel;
    };
    // 1179 and 1180 sit on either side of the limit. Width 0 stands for a window that has not been
    // measured, and it must count as wide, or both sides would not show before the first
    // measurement.
    const Case cases[] = {
        {"narrow, clip, drawer closed", 1179, false, true, false, {}, false, true},
        {"narrow, clip, drawer open", 1179, false, true, true, {}, true, false},
        {"narrow, nothing selected", 1179, false, false, false, {}, true, false},
        {"narrow, nothing selected, drawer open", 1179, false, false, true, {}, true, false},
        {"narrow, Ask, nothing selected", 1179, true, false, true, {}, false, true},
        {"narrow, Ask, clip", 1179, true, true, false, {}, false, true},
        {"narrow, tour step 1", 1179, false, false, false, 1u, true, true},
        {"narrow, tour step 2", 1179, false, false, false, 2u, true, false},
        {"wide enough", 1180, false, false, true, {}, true, true},
        {"wide, Ask", 1180, true, true, false, {}, true, true},
        {"not measured yet", 0, false, true, false, {}, true, true},
    };
    for (const Case& c : cases) {
        app::TestView v = view();
        menus_of(v).window_width = c.width;
        // Tab 1 is the Ask tab, so its index is part of what the layout rule depends on.
        frame_of(v).right_panel_tab = c.ask ? 1 : 0;
        if (c.selected) selection_of(v).selected_clip = "video";
        workspace_of(v).drawer_open = c.drawer_open;
        tour_of(v).tour_step = c.tour;
        EXPECT_EQ(app::drawer_allowed(v), c.drawer) << c.what;
        EXPECT_EQ(app::side_panel_shown(v), c.panel) << c.what;
        // The room is asked for with the editor open. It must agree with side_panel_shown: 300 px
        // when the panel shows and nothing otherwise, so the stage does not keep an empty strip
        // beside it.
        home_of(v).editor_open = true;
        EXPECT_EQ(app::right_panel_room(v), c.panel ? 300.0f : 0.0f) << c.what;
    }
}

// A rail button stands for a group of pages. Clicking it while one of its own pages is showing
// keeps that page, so Words stays Words under rail-captions; coming from another group opens the
// button's main page, so Media becomes Captions.
TEST(WorkspaceLayout, RailOpensPagesAndKeepsTheSubPageOfAnActiveButton) {
    app::TestView v = view();
    // Looks a button up by its id and hands back a reference into app::rail_buttons. An unknown id
    // throws, so a renamed button fails the test instead of being compared with the wrong one.
    const auto& by_id = [](std::string_view id) -> const app::RailButton& {
        for (const auto& b : app::rail_buttons)
            if (b.id == id) return b;
        throw std::runtime_error("no rail button");
    };
    struct Step {
        const char* click;
        app::DrawerPage before, after;
    };
    const Step steps[] = {
        {"rail-captions", app::DrawerPage::Words, app::DrawerPage::Words},
        {"rail-captions", app::DrawerPage::Media, app::DrawerPage::Captions},
        {"rail-stickers", app::DrawerPage::Shapes, app::DrawerPage::Shapes},
        {"rail-stickers", app::DrawerPage::Text, app::DrawerPage::Stickers},
        {"rail-voice", app::DrawerPage::Media, app::DrawerPage::Voice},
        {"rail-media", app::DrawerPage::Voice, app::DrawerPage::Media},
    };
    for (const Step& s : steps) {
        app::set_drawer_page(v, s.before);
        // Closed before the click, so that the open drawer checked below can come from nothing but
        // the click, including the case where the page itself does not change.
        workspace_of(v).drawer_open = false;
        app::rail_click(v, by_id(s.click));
        EXPECT_EQ(app::drawer_page(v), s.after) << s.click;
        EXPECT_TRUE(workspace_of(v).drawer_open) << s.click;
    }
    // Words belongs to the captions group, so rail-captions is lit although its main page is not
    // the one showing.
    app::set_drawer_page(v, app::DrawerPage::Words);
    EXPECT_TRUE(app::rail_button_active(v, by_id("rail-captions")));
    EXPECT_FALSE(app::rail_button_active(v, by_id("rail-text")));

    // The rail is compact below a work height of 1080: 1079 is compact and 1080 is not. Height 0
    // means unmeasured and gives the full rail, in line with the unmeasured window width in the
    // layout test.
    for (const auto& [height, compact] :
         std::initializer_list<std::pair<float, bool>>{{1079.0f, true}, {1080.0f, false}, {0.0f, false}}) {
        frame_of(v).work_height = height;
        EXPECT_EQ(app::rail_compact(v), compact) << height;
    }
}

// The gate is decided by the selected clip and its asset: pictures take the picture tools, sound
// takes the timing and volume tools, and a video with sound takes both sets. A clip whose asset
// cannot be found in the project takes none.
TEST(ToolGate, WhichToolsApplyFollowsThePrimaryClip) {
    using app::Tool;
    const auto n = [](Tool t) { return static_cast<std::uint8_t>(t); };
    struct Case {
        const char* clip;
        std::vector<Tool> apply;
    };
    // The tools that work on what is seen. A photo has exactly this set, and a video adds the
    // sound and speed tools to it.
    const std::vector<Tool> picture{Tool::FitFill, Tool::Filters,   Tool::Transition, Tool::Animate, Tool::Zoom,
                                    Tool::Mask,    Tool::Cinematic, Tool::Crop,       Tool::Effects};
    // The base list comes in by value, so adding to it leaves the shared picture list unchanged
    // for the photo row.
    auto with = [](std::vector<Tool> base, std::initializer_list<Tool> more) {
        base.insert(base.end(), more);
        return base;
    };
    const Case cases[] = {
        {"video", with(picture, {Tool::Speed, Tool::Rewind, Tool::Volume, Tool::Beats})},
        {"photo", picture},
        {"music", {Tool::Speed, Tool::Rewind, Tool::Volume, Tool::Beats}},
        {"adjust", {}},  // its asset id names no asset of the project
        {"title", {}},
        {"beep", {}},
    };
    for (const Case& c : cases) {
        app::TestView v = view();
        selection_of(v).selected_clip = c.clip;
        // Runs through the numbers 0 to 14 rather than the expected tools, so a tool that wrongly
        // applies fails as surely as one that is missing. A tool numbered 15 or higher needs this
        // bound raised.
        for (std::uint8_t t = 0; t < 15; ++t) {
            const bool expected = std::ranges::find(c.apply, static_cast<Tool>(t)) != c.apply.end();
            EXPECT_EQ(app::tool_applies_to_selection(v, t), expected) << c.clip << " tool " << int(t);
        }
    }
    app::TestView v = view();
    EXPECT_FALSE(app::tool_applies_to_selection(v, n(Tool::Crop)));  // nothing selected
    selection_of(v).selected_clip = "combined";
    EXPECT_FALSE(app::tool_applies_to_selection(v, n(Tool::Speed)));  // its asset is not in the project
}

// A refusal has two halves: no tool becomes active, and the status line gives the reason. The
// wording depends on the clip and on the tool, so the same Crop is refused with a different
// sentence for an adjustment layer, a piece of music and a title.
TEST(ToolGate, ARefusedToolSaysWhyAndAnOpenToolClosesOnTheSecondClick) {
    struct Case {
        const char* clip;
        app::Tool tool;
        const char* says;
    };
    const Case cases[] = {
        {nullptr, app::Tool::Crop, "Click a clip on the timeline first."},
        {"photo", app::Tool::Speed, "Photos have no speed. Try Zoom or Animate to make a photo move."},
        {"photo", app::Tool::Rewind, "A photo has nothing to play backwards. Click a video or a sound."},
        {"adjust", app::Tool::Crop, "An adjustment layer only changes colour: use Filters."},
        {"music", app::Tool::Crop,
         "Music has no picture. This tool changes videos and photos: click one on the timeline."},
        {"title", app::Tool::Crop,
         "This tool changes videos and photos, not a title. Click a video or photo on the timeline."},
        {"video", app::Tool::Bubble, "Click the camera bubble first."},
        {"video", app::Tool::Cursor, "Click a screen recording first (this one has no cursor data)."},
    };
    for (const Case& c : cases) {
        app::TestView v = view();
        // A null clip leaves the new view without a selection, which is how the first row reaches
        // the "click a clip first" sentence.
        if (c.clip) selection_of(v).selected_clip = c.clip;
        app::open_tool(v, static_cast<std::uint8_t>(c.tool));
        EXPECT_FALSE(frame_of(v).active_tool) << c.says;
        EXPECT_EQ(status_of(v).text, c.says);
    }

    app::TestView v = view();
    selection_of(v).selected_clip = "video";
    workspace_of(v).drawer_open = true;
    app::tool_strip_click(v, static_cast<std::uint8_t>(app::Tool::Crop));
    // Crop is number 13. The literal pins the number itself, so moving the enumerator fails here
    // even though the calls above go through its name.
    EXPECT_EQ(frame_of(v).active_tool, std::optional<std::uint8_t>(13));
    // Opening a tool closes the drawer that was set open above.
    EXPECT_FALSE(workspace_of(v).drawer_open);
    app::tool_strip_click(v, static_cast<std::uint8_t>(app::Tool::Crop));
    // The second click on the same button closes the tool, and open_tool_number reports that as
    // app::no_tool rather than as an empty value.
    EXPECT_EQ(app::open_tool_number(v), app::no_tool);
    // An accepted tool leaves no sentence behind, either on opening or on closing.
    EXPECT_TRUE(status_of(v).text.empty());
}

// A project of one frame format with the generated clip sizes placed on the main track.
core::Project framing_project(core::FrameFormat format, std::uint32_t w, std::uint32_t h,
                              core::AssetKind kind = core::AssetKind::Video) {
    using namespace opstest;
    // Frame format and picture size are the inputs that matter here. One clip, c1, covers the
    // whole five seconds of asset v on a single video track, so each framing decision in these
    // tests can be read from that clip alone.
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", kind, 5.0, true);
    // The size goes in before the asset is copied into the project. Set afterwards, it would
    // change this local copy only, and the framing code would have no size to compare with the
    // frame.
    a.width = w;
    a.height = h;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, 5.0, "v"));
    return p;
}

// Keeps the order in which the cards are offered, so comparing the result checks their sequence as
// well as which ones are there.
std::vector<std::string> card_ids(const app::Vexel& v) {
    std::vector<std::string> ids;
    for (const auto& c : app::framing_offer_cards(v)) ids.emplace_back(c.id);
    return ids;
}

// An import always frames the clip, and the offer comes on top only when the shapes differ. A
// 1920x1080 video in a 16:9 frame fills it and offers nothing; the same video in 9:16 is put on a
// blurred copy and the cards appear.
TEST(FramingOffer, AnImportOffersFramingsForPicturesOffTheFramesShape) {
    using Ids = std::vector<std::string>;
    // The full set is expected for a wide picture in a portrait or square frame. Follow needs a
    // picture wider than the frame, which is why the tall video and the 4:3 photo in 16:9 get the
    // three cards below.
    const Ids five{"offer-follow", "offer-blur", "offer-fill", "offer-layout", "offer-keep"};
    const Ids three{"offer-blur", "offer-fill", "offer-keep"};
    // A 1200x1000 frame is wider than tall and loses the layout card, while 1000x1000 still has
    // it. Follow stays, because 16:9 is wider than either frame.
    const Ids wide_no_layout{"offer-follow", "offer-blur", "offer-fill", "offer-keep"};
    struct Case {
        const char* what;
        core::FrameFormat format;
        std::uint32_t w, h;
        core::AssetKind kind;
        bool offered;
        Ids cards;
        bool fills;
    };
    const Case cases[] = {
        {"16:9 in 9:16", core::FrameFormat::Portrait, 1920, 1080, core::AssetKind::Video, true, five, false},
        {"9:16 in 16:9", core::FrameFormat::Landscape, 1080, 1920, core::AssetKind::Video, true, three, false},
        {"16:9 in 16:9", core::FrameFormat::Landscape, 1920, 1080, core::AssetKind::Video, false, {}, true},
        {"4:3 photo in 16:9", core::FrameFormat::Landscape, 1440, 1080, core::AssetKind::Image, true, three, false},
        {"16:9 in 1200x1000", core::FrameFormat::Custom(1200, 1000), 1920, 1080, core::AssetKind::Video, true,
         wide_no_layout, false},
        {"16:9 in 1000x1000", core::FrameFormat::Custom(1000, 1000), 1920, 1080, core::AssetKind::Video, true, five,
         false},
    };
    for (const Case& c : cases) {
        app::TestView v = view(framing_project(c.format, c.w, c.h, c.kind));
        const std::vector<std::string> added{"c1"};
        framingtest::frame_imported_clips(v, added);
        const core::MediaClip& m = opstest::media_of(project_of(v), "c1");
        // The two marks exclude each other: the clip either fills the frame or sits over its
        // blurred copy, and it must carry exactly one of them after the import.
        EXPECT_EQ(m.extra.contains("fillsFrame"), c.fills) << c.what;
        EXPECT_EQ(m.extra.contains("blurFill"), !c.fills) << c.what;
        // Placing and framing may not show up as separate steps, so a single undo takes back the
        // import's framing.
        EXPECT_EQ(history_of(v).undo.size(), 1u) << c.what;
        // An assertion rather than an expectation, because the lines after it read through the
        // optional.
        ASSERT_EQ(edit_of(v).framing_offer.has_value(), c.offered) << c.what;
        if (!c.offered) continue;
        // The offer remembers how deep the history was when it was made. That depth is later
        // compared with the current one to tell whether an edit has come in between.
        EXPECT_EQ(edit_of(v).framing_offer->undo_depth, 1u) << c.what;
        EXPECT_TRUE(app::framing_offer_shows(v)) << c.what;
        EXPECT_EQ(card_ids(v), c.cards) << c.what;
    }
}

// The offer has conditions of two kinds. Another drawer page or a running job hides it and it can
// return, whereas opening a tool other than Fit & Fill removes it for good.
TEST(FramingOffer, ShowsOnlyWhileTheHistoryStandsAndNothingElseHoldsTheStage) {
    // Repeats a portrait import of a wide video and selects the clip, since the tools opened below
    // need a selection that they apply to.
    const auto offered = [] {
        app::TestView v = view(framing_project(core::FrameFormat::Portrait, 1920, 1080));
        const std::vector<std::string> added{"c1"};
        framingtest::frame_imported_clips(v, added);
        selection_of(v).selected_clip = "c1";
        return v;
    };
    {
        app::TestView v = offered();
        app::set_drawer_page(v, app::DrawerPage::Text);
        EXPECT_FALSE(app::framing_offer_shows(v)) << "another drawer page";
        // Back to the Media page first, so that the job is the one remaining reason for the offer
        // to be hidden.
        app::set_drawer_page(v, app::DrawerPage::Media);
        // The presence of a job is what counts here; none is started, so its fields need no more
        // than values of the right type.
        voice_of(v).job = app::NarrationJob{project_of(v).id, "n.wav", std::make_shared<std::atomic<bool>>(false),
                                            std::make_shared<app::NarrationCells>()};
        EXPECT_FALSE(app::framing_offer_shows(v)) << "a job runs";
        voice_of(v).job.reset();
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::FitFill));
        EXPECT_TRUE(app::framing_offer_shows(v)) << "Fit & Fill keeps it";
        // Opening the tool that is already active closes it, so this is the second half of a
        // toggle. The offer has to survive both halves.
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::FitFill));
        EXPECT_TRUE(app::framing_offer_shows(v)) << "closing Fit & Fill brings it back";
        // The stored offer itself is checked, not its visibility: it must be gone, so closing
        // Speed again could not bring it back.
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Speed));
        EXPECT_FALSE(edit_of(v).framing_offer) << "another tool drops it";
    }
    {
        app::TestView v = offered();
        // At 1200 by 760 the bar has its own slot above the picture. At 900 by 359 it has not, and
        // it takes its narrow form as well.
        stage_of(v).stage_size = {1200.0f, 760.0f};
        EXPECT_TRUE(app::framing_offer_upper_slot(v));
        // Measured while the offer is showing, so this height already lacks the room given to the
        // bar.
        const float tall = app::preview_canvas_size(v).second;
        stage_of(v).stage_size = {900.0f, 359.0f};
        EXPECT_FALSE(app::framing_offer_upper_slot(v));
        EXPECT_TRUE(app::framing_offer_narrow(v));
        // The large stage is restored before measuring again, otherwise the change of stage size
        // would hide the 44 px under test.
        stage_of(v).stage_size = {1200.0f, 760.0f};
        app::set_drawer_page(v, app::DrawerPage::Text);
        // Leaving the Media page hides the offer, and the canvas must grow by exactly the bar's 44
        // px. A room that stayed reserved would leave a gap above the picture.
        EXPECT_FLOAT_EQ(app::preview_canvas_size(v).second, tall + 44.0f) << "the bar's room comes back";
    }
    {
        // An edit hides it; undo brings the length back but leaves a redo, so it stays away and a card
        // then only drops the offer.
        app::TestView v = offered();
        // An edit that does not touch the clip at all, which shows that the offer depends on the
        // history and not on the framing. It takes the undo depth from 1 to 2.
        app::edit_with_undo(v, [](core::Project& p) { p.name = "Renamed"; });
        // The remembered depth of 1 disagrees with the current 2, so the offer may not show. After
        // the undo both are 1 again, and the waiting redo is then the only thing in the way.
        edit_of(v).framing_offer = app::FramingOffer{{"c1"}, 1, true};  // as remembered before the edit
        EXPECT_FALSE(app::framing_offer_shows(v));
        app::undo(v);
        EXPECT_FALSE(app::framing_offer_shows(v));
        // A full copy, compared as a whole below, so that a change outside the clip would be
        // noticed too.
        const core::Project before = project_of(v);
        app::apply_framing_choice(v, app::FramingChoice::FillFrame);
        EXPECT_FALSE(edit_of(v).framing_offer);
        EXPECT_TRUE(project_of(v) == before);
    }
}

// A card that changes the picture adds one undo step to the one from the import, so the depth
// reaches 2. Leaving the clip as it is adds none. Every card, whatever it did, uses up the offer.
TEST(FramingOffer, EachCardFramesTheOfferedClipsAsOneEdit) {
    const auto offered = [](core::FrameFormat format = core::FrameFormat::Portrait) {
        app::TestView v = view(framing_project(format, 1920, 1080));
        const std::vector<std::string> added{"c1"};
        framingtest::frame_imported_clips(v, added);
        return v;
    };
    {
        app::TestView v = offered();
        app::apply_framing_choice(v, app::FramingChoice::FillFrame);
        const core::MediaClip& m = opstest::media_of(project_of(v), "c1");
        EXPECT_TRUE(m.extra.contains("fillsFrame"));
        EXPECT_FALSE(m.extra.contains("blurFill"));
        // The scale is checked against the shared geometry. For this case it is 256/81, about
        // 3.16: at scale 1 the picture is as wide as the frame but covers 81/256 of its height.
        EXPECT_NEAR(m.transform.scale, core::fill_frame_scale(project_of(v), m), 1e-9);
        // Guards the comparison above: if the geometry fell back to its neutral 1.0 for want of a
        // picture size, both sides would agree and only this line would fail.
        EXPECT_GT(m.transform.scale, 3.0);
        EXPECT_EQ(history_of(v).undo.size(), 2u);
        EXPECT_FALSE(edit_of(v).framing_offer);
    }
    {
        app::TestView v = offered();
        app::apply_framing_choice(v, app::FramingChoice::LeaveAsIs);
        // Still the import's own step. An empty edit here would cost the user an undo that changes
        // nothing.
        EXPECT_EQ(history_of(v).undo.size(), 1u);
        EXPECT_FALSE(edit_of(v).framing_offer);
    }
    {
        app::TestView v = offered();
        app::apply_framing_choice(v, app::FramingChoice::HeadlineLayout);
        EXPECT_EQ(history_of(v).undo.size(), 2u);
        EXPECT_TRUE(app::has_headline_layout(project_of(v)));
        EXPECT_EQ(status_of(v).text, app::headline_layout_text);
        // Counted over all the clips, because the map's order says nothing about which title comes
        // first and a duplicate has to fail as well.
        int headlines = 0, actions = 0;
        for (const auto& [id, clip] : project_of(v).clips) {
            const auto* t = clip.get_if<core::TextClip>();
            if (t == nullptr) continue;
            // The project began with one video clip, so a text clip found here was made by the
            // layout and must carry its layout mark. The read through find relies on that.
            const std::string role = t->extra.find("layout")->as_string();
            if (role == "headline") {
                ++headlines;
                EXPECT_EQ(t->text, "Your headline here");
                EXPECT_DOUBLE_EQ(t->transform.y, 0.17);
                // The headline ends up selected rather than the offered clip, so its text is the
                // one ready to be changed.
                EXPECT_EQ(selection_of(v).selected_clip, std::optional<std::string>(id));
            } else if (role == "action") {
                ++actions;
                EXPECT_EQ(t->text, "Follow for more");
                EXPECT_DOUBLE_EQ(t->transform.y, 0.8);
            }
        }
        EXPECT_EQ(headlines, 1);
        EXPECT_EQ(actions, 1);
        // A 16:9 picture in a tall frame stays at scale 1 over its blurred copy.
        const core::MediaClip& m = opstest::media_of(project_of(v), "c1");
        EXPECT_DOUBLE_EQ(m.transform.scale, 1.0);
        EXPECT_TRUE(m.extra.contains("blurFill"));

        // Turned off again: the layout titles and the emptied text tracks go, the picture is reset.
        app::edit_with_undo_headline_layout(v);
        EXPECT_FALSE(app::has_headline_layout(project_of(v)));
        EXPECT_FALSE(opstest::media_of(project_of(v), "c1").extra.contains("blurFill"));
        // The tracks made for the titles must go with them; an empty text track left behind would
        // grow the timeline each time the layout is switched on and off.
        for (const core::Track& t : project_of(v).tracks) EXPECT_NE(t.kind, core::TrackKind::Text);
    }
    {
        // A layout that already exists is left as it is.
        app::TestView v = offered();
        // On a project without the layout this call adds it, while the same call in the block
        // above took it away: it is a toggle.
        app::edit_with_undo_headline_layout(v);
        // Puts an offer back with the current depth, so that the history is no reason to refuse
        // the card and the existing layout is the only one.
        edit_of(v).framing_offer = app::FramingOffer{{"c1"}, history_of(v).undo.size(), true};
        const core::Project before = project_of(v);
        // The card must not behave like the toggle, which would remove the layout that is already
        // there. Nothing changes, and the offer is used up all the same.
        app::apply_framing_choice(v, app::FramingChoice::HeadlineLayout);
        EXPECT_TRUE(project_of(v) == before);
        EXPECT_FALSE(edit_of(v).framing_offer);
    }
    // The layout scale: capped at 1 for a wide picture, 0.6 for a tall one in a tall frame.
    const core::Project p = framing_project(core::FrameFormat::Portrait, 1080, 1920);
    // The second argument is the frame's width over its height, 0.5625 here. The tall picture
    // would cover the whole frame at 1, so it is reduced to 0.6 to leave room around it.
    EXPECT_DOUBLE_EQ(core::headline_clip_scale(p, 1080.0 / 1920.0, opstest::media_of(p, "c1"))->scale, 0.6);
}

// Closing a list and clicking its chip arrive as two events from one press. The press outside
// leaves a record of list, place and time, and the click that follows checks it: a match means the
// press was meant to close, so the click must not open the list again.
TEST(TitlePopups, ThePressThatClosedAListDoesNotOpenItAgain) {
    // The record is judged by age, so the test uses an app whose clock it can move by hand instead
    // of waiting.
    gui::TestApp t;
    gui::Entity<app::Vexel> e = app::new_test_vexel(t.app(), every_kind_project(), {});
    // Runs a step inside an entity update and passes on just the view, as the steps have no use
    // for the context.
    const auto run = [&](auto f) { e.update(t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); }); };
    // Reads the workspace anew on each call and returns a copy. A value taken once would keep
    // showing the state before the later steps.
    const auto state = [&] { return workspace_of(vexeltest::read_view(t.app(), e)); };
    run([](app::Vexel& v) { app::popup_chip_click(v, app::PopupList::Motion, 10, 10); });
    EXPECT_TRUE(state().motion_popup_open);
    // The press on the chip closes the list from outside; its click, 0.3 s later and 2 px off, only
    // clears the record.
    run([](app::Vexel& v) { app::popup_press_outside(v, app::PopupList::Motion, 10, 10); });
    t.advance_clock(std::chrono::milliseconds(300));
    run([](app::Vexel& v) { app::popup_chip_click(v, app::PopupList::Motion, 12, 12); });
    EXPECT_FALSE(state().motion_popup_open);
    // The record serves one click. If it stayed, the next real click on the chip would be
    // swallowed as well.
    EXPECT_FALSE(state().popup_dismiss);
    // The same chip clicked 2 s after a dismissal opens the list.
    run([](app::Vexel& v) {
        // The list is set open directly, since what matters here is the dismissal that follows and
        // not how the list came to be open.
        workspace_of(v).motion_popup_open = true;
        app::popup_press_outside(v, app::PopupList::Motion, 10, 10);
    });
    // Two seconds is past the time in which a click still belongs to the press, while the 0.3 s
    // above was within it. The place is the same, so age alone decides.
    t.advance_clock(std::chrono::seconds(2));
    run([](app::Vexel& v) { app::popup_chip_click(v, app::PopupList::Motion, 10, 10); });
    EXPECT_TRUE(state().motion_popup_open);
    // A press that closed Motion does not guard Accent, and opening Accent shuts Motion.
    run([](app::Vexel& v) {
        // Same place and no time passed, so the record would match in both respects. The list it
        // names is the only difference, and that must be enough to let Accent open.
        app::popup_press_outside(v, app::PopupList::Motion, 50, 10);
        app::popup_chip_click(v, app::PopupList::Accent, 50, 10);
    });
    EXPECT_TRUE(state().accent_popup_open);
    EXPECT_FALSE(state().motion_popup_open);
}

// Selecting one caption moves them all, which keeps a run of captions on one line. Selecting a
// title moves that title alone.
TEST(EditPanelOps, TextPositionMovesTheTitleOrEveryCaption) {
    app::TestView v = view();
    selection_of(v).selected_clip = "cap";
    app::edit_with_undo_text_position(v, 0.75);
    for (const auto& [id, clip] : project_of(v).clips) {
        if (const auto* c = clip.get_if<core::CaptionClip>()) {
            EXPECT_DOUBLE_EQ(c->transform.y, 0.75);
        }
    }
    selection_of(v).selected_clip = "title";
    app::edit_with_undo_text_position(v, 0.2);
    EXPECT_DOUBLE_EQ(project_of(v).clips.at("title").get_if<core::TextClip>()->transform.y, 0.2);
    // One step for the captions together and one for the title: moving many captions may not take
    // many undos.
    EXPECT_EQ(history_of(v).undo.size(), 2u);

    // The infographic button opens the text page, or keeps the shapes page that holds its editor.
    app::set_drawer_page(v, app::DrawerPage::Audio);
    app::open_infographic_editor(v);
    EXPECT_EQ(app::drawer_page(v), app::DrawerPage::Text);
    app::set_drawer_page(v, app::DrawerPage::Shapes);
    // Closed first, to show that the button opens the drawer again even when the page is already
    // the right one.
    workspace_of(v).drawer_open = false;
    app::open_infographic_editor(v);
    EXPECT_EQ(app::drawer_page(v), app::DrawerPage::Shapes);
    EXPECT_TRUE(workspace_of(v).drawer_open);
}

}  // namespace
}  // namespace workspace_ops_test

namespace workspace_ops_test {
namespace {

// Flattens the open menu into label and enabled pairs, so a whole menu can be compared at once. A
// menu must be open, as the optional is read unchecked. An entry without a label is a separator
// and is written as a dash.
std::vector<std::pair<std::string, bool>> menu_lines(const app::Vexel& v) {
    std::vector<std::pair<std::string, bool>> out;
    for (const app::MenuEntry& e : timeline_of(v).context_menu->entries)
        out.emplace_back(e.label.value_or("—"), e.enabled);
    return out;
}

// The menu keeps its lines in place and greys out what does not apply, so the indexes below stay
// the same for a sound, a photo and a video up to the file line. A video then has four lines more
// before the removal.
TEST(AssetMenu, LinesFollowTheAssetKindItsFileAndTheSelection) {
    using Lines = std::vector<std::pair<std::string, bool>>;
    core::Project p = every_kind_project();
    const auto gen = std::filesystem::path(testing::TempDir()) / "asset_menu_photo.png";
    std::ofstream(gen) << "not really a picture, only a file that exists";
    // The photo now has a file that exists while the music does not, and this changes two things:
    // inserting at the playhead becomes possible, and the file line offers a different file
    // instead of a search for the missing one.
    p.assets.at("p").src = gen.string();
    app::TestView v = view(std::move(p));
    // A video clip is selected, so a replacement is judged by kind: the photo may take its place
    // and the music may not.
    selection_of(v).selected_clip = "video";

    app::open_asset_menu(v, "m", 10, 20);  // music, in use, its file moved away
    EXPECT_EQ(menu_lines(v), (Lines{{"Add at playhead", true},
                                    {"Insert at the playhead (push the rest later)", false},
                                    {"Add to the end", true},
                                    {"Add only its sound", false},
                                    {"Put on top of the video", false},
                                    {"Replace the selected clip", false},
                                    {"Find this missing file…", true},
                                    {"Remove from project and video…", true}}));
    // Removal is the last line and the one marked as dangerous. It is enabled for the music even
    // though its file is missing.
    EXPECT_TRUE(timeline_of(v).context_menu->entries.back().danger);
    EXPECT_EQ(timeline_of(v).context_menu->origin, (gui::Point{10, 20}));

    app::open_asset_menu(v, "p", 0, 0);  // a photo whose file is there
    const Lines photo = menu_lines(v);
    EXPECT_EQ(photo[1], (std::pair<std::string, bool>{"Insert at the playhead (push the rest later)", true}));
    // Indexes 3 to 5 are the sound, on-top and replace lines. A photo has no sound to add, but it
    // has a picture to put on top.
    EXPECT_EQ(photo[3].second, false);
    EXPECT_EQ(photo[4].second, true);
    EXPECT_EQ(photo[5], (std::pair<std::string, bool>{"Replace the selected clip", true}));
    EXPECT_EQ(photo[6].first, "Point to a different file…");
    EXPECT_EQ(photo.size(), 8u) << "no smooth-preview lines for a photo";

    selection_of(v).selected_clip.reset();
    // Stored on the asset before the menu opens, because the tick is placed when the lines are
    // built. Off is ticked in place of Automatic.
    project_of(v).assets.at("v").extra.set("smoothPreview", core::JsonValue("off"));
    app::open_asset_menu(v, "v", 0, 0);
    const Lines video = menu_lines(v);
    // Eight common lines, three preview choices and one separator make twelve. It is asserted
    // because the lines after it index up to 10.
    ASSERT_EQ(video.size(), 12u);
    EXPECT_EQ(video[3].second, true) << "a video with sound";
    EXPECT_EQ(video[5].second, false) << "nothing selected to replace";
    EXPECT_EQ(video[7].first, "Smooth preview: Automatic");
    EXPECT_EQ(video[8].first, "✓ Smooth preview: Off");
    EXPECT_EQ(video[9].first, "Smooth preview: On");
    EXPECT_EQ(video[10].first, "—");

    // The add-track menu replaces it, and its lines add what they name.
    app::open_add_track_menu(v, 5, 5);
    EXPECT_EQ(menu_lines(v), (Lines{{"Video track (videos, photos, stickers)", true},
                                    {"Text track (titles)", true},
                                    {"Audio track (music, voice, sound effects)", true},
                                    {"—", true},
                                    {"Adjustment layer (colour for everything under it)", true}}));
    const std::size_t tracks = project_of(v).tracks.size();
    // Entry 1 is the text track line. Running its action has to add a track and also close the
    // menu.
    app::run_menu_action(v, *timeline_of(v).context_menu->entries[1].action);
    EXPECT_EQ(project_of(v).tracks.size(), tracks + 1);
    EXPECT_FALSE(timeline_of(v).context_menu);
}

// Runs the menu's commands without a menu: the clips they make, which replacements they refuse,
// and when a removal waits for an answer.
TEST(AssetMenu, CommandsAddReplaceAndRemove) {
    app::TestView v = view();
    playhead_of(v) = 1.0;
    const auto run = [&](app::menu_action::AssetCommand::Kind kind, std::string asset) {
        app::run_menu_action(v, app::menu_action::AssetCommand{kind, std::move(asset), 0});
    };
    using K = app::menu_action::AssetCommand::Kind;
    run(K::PutOnTop, "p");
    // The new clip becomes the selection, and that is how the test finds its id.
    ASSERT_TRUE(selection_of(v).selected_clip);
    EXPECT_EQ(opstest::media_of(project_of(v), *selection_of(v).selected_clip).asset_id, "p");
    run(K::AddSound, "v");
    ASSERT_TRUE(selection_of(v).selected_clip);
    // Copied out, because the selection is changed again further down.
    const std::string sound = *selection_of(v).selected_clip;
    // The sound of a video goes to an audio track, although its asset is a video. The clip
    // selected before this step was a photo, so this check also shows that the selection has moved
    // on.
    EXPECT_EQ(project_of(v).track_by_id(project_of(v).clips.at(sound).track_id())->kind, core::TrackKind::Audio);

    // A photo may take a video's place; music may not.
    selection_of(v).selected_clip = "video";
    run(K::Replace, "m");
    // A refused replacement leaves the clip on its old asset v; the photo that follows is accepted
    // on the same clip.
    EXPECT_EQ(opstest::media_of(project_of(v), "video").asset_id, "v");
    run(K::Replace, "p");
    EXPECT_EQ(opstest::media_of(project_of(v), "video").asset_id, "p");

    // An asset in use waits for a yes; an unused one goes at once, as one edit.
    project_of(v).assets.emplace("spare", opstest::asset("spare", core::AssetKind::Audio, 1.0));
    run(K::Remove, "m");
    // The request is only noted: the asset stays in the project until the question is answered.
    EXPECT_EQ(edit_of(v).pending_media_removal, std::optional<std::string>("m"));
    EXPECT_TRUE(project_of(v).assets.contains("m"));
    // Counted after the request for the music, so the difference of one belongs to the unused
    // asset alone.
    const std::size_t undo = history_of(v).undo.size();
    run(K::Remove, "spare");
    EXPECT_FALSE(project_of(v).assets.contains("spare"));
    EXPECT_EQ(history_of(v).undo.size(), undo + 1);

    app::begin_rename(v, std::nullopt, 40, 8);
    ASSERT_TRUE(edit_of(v).pending_rename);
    // No project id was passed, and the request keeps it empty rather than filling in the id of
    // the open project.
    EXPECT_FALSE(edit_of(v).pending_rename->project_id);
    EXPECT_FLOAT_EQ(edit_of(v).pending_rename->x, 40);
}

// Escape with nothing drawn over the window: of two states set at once, the one the editor's order
// names first is cleared and the other stays for the next Escape (what is drawn, the panels' lists and
// menus among it, goes first: escape_layers_test).
TEST(EscapeOrder, TheFirstOfTwoStatesGoesAndTheOtherStays) {
    using Step = std::function<void(app::Vexel&)>;
    using Check = std::function<bool(const app::Vexel&)>;
    // Drags are set up as bare state with a copy of the project as it was at the start. No pointer
    // event is needed, as the dismissal looks at the state alone.
    const Step timeline_drag = [](app::Vexel& v) {
        timeline_of(v).clip_drag = app::ClipDrag{"c1", project_of(v), {}, app::DragMove{}, {}};
    };
    const Step canvas_drag = [](app::Vexel& v) {
        stage_of(v).canvas.drag = app::CanvasDrag{.id = "c1", .snapshot = project_of(v)};
    };
    // The checks compare state directly, so a row can name what must remain without knowing how it
    // was set up.
    const Check selected = [](const app::Vexel& v) { return selection_of(v).selected_clip == "c1"; };
    const Check timeline_dragging = [](const app::Vexel& v) { return timeline_of(v).clip_drag.has_value(); };
    const Check canvas_dragging = [](const app::Vexel& v) { return stage_of(v).canvas.drag.has_value(); };
    struct Row {
        const char* what;
        Step first, second;
        Check first_gone, second_stays;
    };
    // Each row's second state is the next row's first, so the three pairs together fix the whole
    // order: full screen, timeline drag, preview drag, selection.
    const Row rows[] = {
        {"full screen, then a timeline drag", [](app::Vexel& v) { frame_of(v).big_preview = true; }, timeline_drag,
         [](const app::Vexel& v) { return !frame_of(v).big_preview; }, timeline_dragging},
        {"a timeline drag, then a preview drag", timeline_drag, canvas_drag,
         [&](const app::Vexel& v) { return !timeline_dragging(v); }, canvas_dragging},
        {"a preview drag, then the selection", canvas_drag, [](app::Vexel& v) { selection_of(v).selected_clip = "c1"; },
         [&](const app::Vexel& v) { return !canvas_dragging(v); }, selected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app::TestView v = view();
        row.first(v);
        row.second(v);
        // A single Escape. Clearing both states at once would lose the user's selection when the
        // wish was merely to call off a drag.
        app::dismiss(v, nullptr);
        EXPECT_TRUE(row.first_gone(v));
        EXPECT_TRUE(row.second_stays(v));
    }
}

}  // namespace
}  // namespace workspace_ops_test

// The fill-frame geometry every framing command shares: fill, quarter-turn fit and blur-fill scales in
// each frame format, the quarter-turn test, the re-fit after a crop and the automatic-framing test.
namespace frame_geometry_test {
namespace {

// Width and height are optional so that an asset with an unknown size can be built too. The
// asset's id is the one that clip() refers to, and the geometry functions find the picture size
// through it.
core::Project with_picture(core::FrameFormat format, std::optional<std::uint32_t> w, std::optional<std::uint32_t> h,
                           core::AssetKind kind = core::AssetKind::Video) {
    core::Project p = opstest::empty_project();
    p.settings.aspect = format;
    core::Asset a = opstest::asset("a", kind, 10.0, true);
    a.width = w;
    a.height = h;
    p.assets.emplace(a.id, a);
    return p;
}

// The clip is never put into a project; the functions under test take it by itself. crop_lr is a
// share of the width cut from each side, so 0.25 leaves the middle half.
core::MediaClip clip(double rotation = 0.0, double crop_lr = 0.0) {
    core::MediaClip m = opstest::media("c", "v1", 0.0, 4.0, "a");
    m.transform.rotation = rotation;
    m.crop.left = m.crop.right = crop_lr;
    return m;
}

// Scale 1 means the picture just fits inside the frame, unturned. Fill is the factor at which it
// covers the frame, and fit the one at which a quarter-turned picture still lies within it. The
// results are compared exactly, so rearranging the arithmetic can fail this test although the
// values look equal.
TEST(FrameGeometry, ScalesInEveryFormatExactToTheLastDigit) {
    using F = core::FrameFormat;
    struct Case {
        const char* what;
        F format;
        std::uint32_t w, h;
        double rotation, crop;
        double fill, fit;
        // An empty value means that the row does not check the blurred fill, not that none is
        // expected.
        std::optional<double> blur;
    };
    // For a wide picture turned in portrait, scale 1 gives 9/16 of the frame's width, so 16/9 both
    // fills and fits. A tall one turned by 270 is 16/9 as wide as the frame: fitting needs 0.5625
    // and filling needs 16/9. Turns are taken around the circle, so -90 and 450 count as quarter
    // turns; 0.4 degrees off is still one, 0.5 off is not.
    const Case cases[] = {
        {"wide in portrait", F::Portrait, 1920, 1080, 0, 0, 3.1604938271604937, 1.0, 1.0},
        {"wide in portrait, turned", F::Portrait, 1920, 1080, 90, 0, 1.7777777777777777, 1.7777777777777777, 1.0},
        {"tall in portrait", F::Portrait, 1080, 1920, 0, 0, 1.0, 1.0, 0.6},
        {"tall in portrait, turned 270", F::Portrait, 1080, 1920, 270, 0, 1.7777777777777777, 0.5625, 0.6},
        {"wide in square", F::Square, 1920, 1080, 0, 0, 1.7777777777777777, 1.0, std::nullopt},
        {"wide in square, turned", F::Square, 1920, 1080, 90, 0, 1.7777777777777777, 1.0, std::nullopt},
        {"wide in feed", F::Feed, 1920, 1080, 0, 0, 2.2222222222222223, 1.0, std::nullopt},
        {"wide in feed, turned", F::Feed, 1920, 1080, 90, 0, 1.7777777777777777, 1.25, std::nullopt},
        {"wide in portrait, sides cropped", F::Portrait, 1920, 1080, 0, 0.25, 1.5802469135802468, 1.0, std::nullopt},
        {"turned 90.4", F::Portrait, 1920, 1080, 90.4, 0, 1.7777777777777777, 1.7777777777777777, std::nullopt},
        {"turned 269.6", F::Portrait, 1920, 1080, 269.6, 0, 1.7777777777777777, 1.7777777777777777, std::nullopt},
        {"turned -90", F::Portrait, 1920, 1080, -90, 0, 1.7777777777777777, 1.7777777777777777, std::nullopt},
        {"turned 450", F::Portrait, 1920, 1080, 450, 0, 1.7777777777777777, 1.7777777777777777, std::nullopt},
        {"turned 90.5 is no quarter turn", F::Portrait, 1920, 1080, 90.5, 0, 3.1604938271604937, 1.0, std::nullopt},
        {"turned 45 is no quarter turn", F::Portrait, 1920, 1080, 45, 0, 3.1604938271604937, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const core::Project p = with_picture(c.format, c.w, c.h);
        const core::MediaClip m = clip(c.rotation, c.crop);
        EXPECT_EQ(core::fill_frame_scale(p, m), c.fill) << c.what;
        EXPECT_EQ(core::quarter_turn_fit_scale(p, m), c.fit) << c.what;
        if (c.blur) {
            EXPECT_EQ(core::blur_fill_scale(p, m, 1080.0 / 1920.0), c.blur) << c.what;
        }
    }
    // Crops of 0.495 on both sides keep 2 % of the width, not 1 %.
    const core::Project p = with_picture(F::Portrait, 1920, 1080);
    // (1 - 0.49 - 0.49 is 0.02 only to within rounding, so the two agree to rounding, not to the bit.)
    EXPECT_NEAR(core::fill_frame_scale(p, clip(0, 0.495)), core::fill_frame_scale(p, clip(0, 0.49)), 1e-9);
    // The kept width has a floor of 2 %: 1920 x 0.02 is 38.4 px by 1080, a ratio of about 0.03556,
    // and 0.5625 divided by that gives 15.8203125. Without the floor, the 1 % left over would
    // double the scale.
    EXPECT_EQ(core::fill_frame_scale(p, clip(0, 0.495)), 15.8203125);

    // Without a picture size or an asset: the neutral scales; a sound never has a blurred fill.
    for (const core::Project& q :
         {with_picture(F::Portrait, std::nullopt, 1080), with_picture(F::Portrait, 1920, std::nullopt)}) {
        // The clip is turned by 90 degrees on purpose: with a known size both scales would be
        // 16/9, so 1.0 shows that the missing side was noticed.
        EXPECT_EQ(core::fill_frame_scale(q, clip(90)), 1.0);
        EXPECT_EQ(core::quarter_turn_fit_scale(q, clip(90)), 1.0);
        EXPECT_FALSE(core::blur_fill_scale(q, clip(), 0.5625));
    }
    core::MediaClip missing = clip(90);
    // The project does hold a picture with a size, but under another id. An unknown asset is
    // answered like an unknown size and not as an error.
    missing.asset_id = "gone";
    EXPECT_EQ(core::fill_frame_scale(p, missing), 1.0);
    EXPECT_EQ(core::quarter_turn_fit_scale(p, missing), 1.0);
    EXPECT_FALSE(core::blur_fill_scale(p, missing, 0.5625));
    // This sound has a width and a height, so its kind alone rules out the blurred fill.
    EXPECT_FALSE(core::blur_fill_scale(with_picture(F::Portrait, 1920, 1080, core::AssetKind::Audio), clip(), 0.5625));
}

// The re-fit compares the clip before the crop with its fill scale then. At or above it, the ratio
// is carried over to the new fill scale; a fitted clip stays at 1; a scale in between is the
// user's own and is not touched.
TEST(FrameGeometry, ACropKeepsAFillingClipFillingAndAFittedOneFitted) {
    const core::Project p = with_picture(core::FrameFormat::Portrait, 1920, 1080);
    core::MediaClip before = clip();
    // 1.2 times the fill scale, so the clip covers more than the frame. That surplus has to
    // survive the crop too, which gives 1.2 x 1.58, about 1.896.
    before.transform.scale = 1.2 * core::fill_frame_scale(p, before);
    core::MediaClip after = before;
    after.crop.left = after.crop.right = 0.25;
    core::refit_scale_after_crop(p, after, before);
    EXPECT_DOUBLE_EQ(after.transform.scale, 1.2 * 1.5802469135802468);
    // The mark is set although the clip did not have it before: the scale decides, not an earlier
    // mark.
    EXPECT_TRUE(after.extra.contains("fillsFrame"));

    core::MediaClip fitted = clip();
    fitted.extra.set("fillsFrame", core::JsonValue(true));  // a stale mark on a clip at scale 1 in a wide frame
    core::MediaClip cropped = fitted;
    cropped.crop.top = 0.2;
    core::refit_scale_after_crop(p, cropped, fitted);
    EXPECT_EQ(cropped.transform.scale, 1.0);
    // The other way round, a mark that contradicts the scale is removed, so later steps do not
    // take the clip for a filling one.
    EXPECT_FALSE(cropped.extra.contains("fillsFrame"));

    core::MediaClip zoomed = clip();
    // Between 1, where the picture fits, and about 3.16, where it would fill.
    zoomed.transform.scale = 2.0;  // neither filling nor fitted
    core::MediaClip zoomed_after = zoomed;
    zoomed_after.crop.left = 0.1;
    core::refit_scale_after_crop(p, zoomed_after, zoomed);
    EXPECT_EQ(zoomed_after.transform.scale, 2.0);
}

// A clip that was framed automatically may be framed again later, so one sign of a change by hand
// must be enough to end that. Besides its autoFrame value, the clip must still have the matching
// mark, scale and position, and no keys.
TEST(FrameGeometry, AutomaticFramingIsIntactOnlyWhileUntouched) {
    const core::Project p = with_picture(core::FrameFormat::Portrait, 1920, 1080);
    core::MediaClip fill = clip();
    fill.extra.set("autoFrame", core::JsonValue("fill"));
    fill.extra.set("fillsFrame", core::JsonValue(true));
    fill.transform.scale = core::fill_frame_scale(p, fill);
    EXPECT_TRUE(core::auto_frame_intact(p, fill));
    // Applies one change to a fresh copy of the intact clip, so a failing line points to that
    // change alone and the order of the checks does not matter.
    const auto touched = [&](auto change) {
        core::MediaClip m = fill;
        change(m);
        return core::auto_frame_intact(p, m);
    };
    // The tolerance is tight: a ten-thousandth of a degree already counts as turned by hand, and
    // so does 0.002 of sideways movement on the next line.
    EXPECT_FALSE(touched([](core::MediaClip& m) { m.transform.rotation = 0.0001; }));
    EXPECT_FALSE(touched([](core::MediaClip& m) { m.transform.x = 0.502; }));
    EXPECT_FALSE(touched([](core::MediaClip& m) { core::set_keyframe(m, "scale", 1.0, 3.0); }));
    // Both marks together contradict the fill framing, just as a missing fillsFrame does on the
    // line after.
    EXPECT_FALSE(touched([](core::MediaClip& m) { m.extra.set("blurFill", core::JsonValue(true)); }));
    EXPECT_FALSE(touched([](core::MediaClip& m) { m.extra.remove("fillsFrame"); }));

    core::MediaClip blur = clip();
    blur.extra.set("autoFrame", core::JsonValue("blur"));
    // The autoFrame value alone is not believed; the blurred copy it speaks of must be there as
    // well.
    EXPECT_FALSE(core::auto_frame_intact(p, blur)) << "no blurred copy";
    blur.extra.set("blurFill", core::JsonValue(true));
    EXPECT_TRUE(core::auto_frame_intact(p, blur));
    // The blurred framing of a wide picture in portrait has scale 1.0, so one hundredth more is a
    // change by hand.
    blur.transform.scale = 1.01;
    EXPECT_FALSE(core::auto_frame_intact(p, blur));
    blur.extra.set("autoFrame", core::JsonValue("other"));
    EXPECT_FALSE(core::auto_frame_intact(p, blur));
}

}  // namespace
}  // namespace frame_geometry_test

namespace frame_format_test {
namespace {

// A 16:9 video filling a 9:16 frame on the main track, with scale keys and a motion rest.
core::Project tall_project() {
    using namespace opstest;
    core::Project p = empty_project();
    p.tracks = {track("v1", core::TrackKind::Video), track("v2", core::TrackKind::Video)};
    core::Asset wide = asset("w", core::AssetKind::Video, 10.0, true, "wide.mp4");
    wide.width = 1920;
    wide.height = 1080;
    core::Asset tall = asset("t", core::AssetKind::Video, 10.0, true, "tall.mp4");
    tall.width = 1080;
    tall.height = 1920;
    // A broadcast rate kept as a fraction. It is rounded when the project takes it over, so this
    // video gives 30 frames a second.
    tall.extra.set("fps", core::JsonValue(29.97));
    p.assets.emplace(wide.id, wide);
    p.assets.emplace(tall.id, tall);
    core::MediaClip fill = opstest::media("fill", "v1", 0.0, 4.0, "w");
    // The assets must be in the project by now, because the scale is found through them; otherwise
    // it would be the neutral 1.0 and the clip would not fill the frame.
    fill.transform.scale = core::fill_frame_scale(p, fill);
    // The keys go from the fill scale to twice that over two seconds. A change of format has to
    // multiply both by the same factor, so the zoom keeps its proportion.
    core::set_keyframe(fill, "scale", 0.0, fill.transform.scale);
    core::set_keyframe(fill, "scale", 2.0, 2.0 * fill.transform.scale);
    core::JsonObject rest;
    // The rest scale is a third place that holds the fill scale, besides the transform and the
    // keys. If it stayed behind, the clip would come to rest at the old frame's size.
    rest.set("scale", core::JsonValue(fill.transform.scale));
    fill.extra.set("motionRest", core::JsonValue(std::move(rest)));
    put(p, fill);
    // Uses the same wide picture at scale 1 on another track, as the counterpart that a new format
    // must leave alone.
    core::MediaClip fitted = opstest::media("fitted", "v2", 0.0, 4.0, "w");
    put(p, fitted);
    return p;
}

// Returns a reference into the view's current project, so a value needed after an edit has to be
// copied first, as f0 is in the next test.
const core::MediaClip& m(const app::Vexel& v, const std::string& id) { return opstest::media_of(project_of(v), id); }

// A clip at its fill scale is multiplied by the new fill scale over the old one. From 9:16 to 16:9
// that is 1 / 3.16, so the scale becomes 1 and the second key 2. The fitted clip has no part in
// this.
TEST(FrameFormat, FillingClipsFollowTheNewFillScaleAndFittedOnesStay) {
    app::TestView v = app::TestView(tall_project());
    const double f0 = m(v, "fill").transform.scale;
    app::edit_with_undo_frame_format(v, core::FrameFormat::Landscape, false, 60);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Landscape);
    EXPECT_EQ(project_of(v).settings.fps, 30u) << "no new frame rate without set_fps";
    const double k = 1.0 / f0;  // a 16:9 picture fills a 16:9 frame at 1
    EXPECT_DOUBLE_EQ(m(v, "fill").transform.scale, 1.0);
    const auto keys = core::keyframes_of(m(v, "fill"), "scale");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_DOUBLE_EQ(keys[1].v, 2.0 * f0 * k);
    EXPECT_DOUBLE_EQ(m(v, "fill").extra.find("motionRest")->as_object().find("scale")->as_double(), 1.0);
    EXPECT_EQ(m(v, "fitted").transform.scale, 1.0);
    // At scale 1 a 16:9 picture happens to fill a 16:9 frame too, but the clip was fitted and must
    // not be marked as filling because of that.
    EXPECT_FALSE(m(v, "fitted").extra.contains("fillsFrame"));
    app::undo(v);
    EXPECT_DOUBLE_EQ(m(v, "fill").transform.scale, f0);
}

// An edit that would change nothing leaves no undo step. Choosing the current format still counts
// as a change while the project is undecided, because the choice itself settles that, and so does
// a new frame rate.
TEST(FrameFormat, SameFormatChangesOnlyWhatIsUndecidedOrANewRate) {
    app::TestView v = app::TestView(tall_project());
    app::edit_with_undo_frame_format(v, core::FrameFormat::Portrait, false, 30);
    EXPECT_TRUE(history_of(v).undo.empty());
    // Set straight on the project, outside the history, so the undo counts below show the format
    // edits alone.
    project_of(v).extra.set("formatUndecided", core::JsonValue(true));
    project_of(v).extra.set("formatSameAsVideo", core::JsonValue(true));
    // Kept to show that clearing the flags does not touch the clips.
    const core::Project before = project_of(v);
    app::edit_with_undo_frame_format(v, core::FrameFormat::Portrait, false, 30);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_FALSE(project_of(v).extra.contains("formatUndecided"));
    EXPECT_FALSE(project_of(v).extra.contains("formatSameAsVideo"));
    EXPECT_EQ(project_of(v).clips, before.clips);
    app::edit_with_undo_frame_format(v, core::FrameFormat::Portrait, true, 25);
    EXPECT_EQ(project_of(v).settings.fps, 25u);
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    // A new shape on a project still undecided clears the flags in the same step.
    project_of(v).extra.set("formatUndecided", core::JsonValue(true));
    app::edit_with_undo_frame_format(v, core::FrameFormat::Square, false, 0);
    EXPECT_FALSE(project_of(v).extra.contains("formatUndecided"));
    EXPECT_EQ(history_of(v).undo.size(), 3u);
}

// Clips that still carry intact automatic framing are not scaled by a factor but framed afresh,
// since the right choice between filling and blurring can swap with the frame.
TEST(FrameFormat, AutoFramedClipsAreFramedAgainAndLockedTracksChangeToo) {
    core::Project p = tall_project();
    for (const char* id : {"fill", "fitted"}) {
        core::MediaClip& c = *p.clips.at(id).get_if<core::MediaClip>();
        // Keys and marks are cleared, because keys count as a change by hand and would keep the
        // clips from being framed automatically again.
        c.keyframes.reset();
        c.extra = {};
    }
    p.clips.at("fitted").get_if<core::MediaClip>()->asset_id = "t";
    app::set_clip_framing(p, "fill", true);     // a wide picture filling the tall frame
    app::set_clip_framing(p, "fitted", false);  // the tall picture would have matched, but was put on a blur
    // Locks the track that holds the filling clip. The frame belongs to the whole project, so a
    // lock may not leave one clip framed for the old shape.
    p.tracks[0].locked = true;
    app::TestView v = app::TestView(p);
    app::edit_with_undo_frame_format(v, core::FrameFormat::Landscape, false, 0);
    // The wide picture matches a wide frame: it fills; the tall one gets the blurred copy.
    EXPECT_EQ(m(v, "fill").extra.find("autoFrame")->as_string(), "fill");
    EXPECT_DOUBLE_EQ(m(v, "fill").transform.scale, 1.0);
    EXPECT_EQ(m(v, "fitted").extra.find("autoFrame")->as_string(), "blur");
    EXPECT_TRUE(m(v, "fitted").extra.find("blurFill")->as_bool());
}

// A follow path is made for one frame width, so it cannot simply be kept. With stored face
// positions it is worked out again; without them the path is dropped, the clip goes back to the
// centre and the user is told.
TEST(FrameFormat, AFollowWithoutFacesIsDroppedWithItsSentence) {
    core::Project p = tall_project();
    core::MediaClip& c = *p.clips.at("fill").get_if<core::MediaClip>();
    // Moves the picture from 0.4 over 0.5 to 0.6 in two seconds. Without faceMoments nothing tells
    // where the face was, so these keys cannot be made again.
    for (double t : {0.0, 1.0, 2.0}) core::set_keyframe(c, "x", t, 0.4 + t / 10.0);
    c.extra.remove("motionPreset");
    app::TestView v = app::TestView(p);
    app::edit_with_undo_frame_format(v, core::FrameFormat::Square, false, 0);
    EXPECT_TRUE(core::keyframes_of(m(v, "fill"), "x").empty());
    EXPECT_EQ(m(v, "fill").transform.x, 0.5);
    EXPECT_EQ(status_of(v).text, app::frame_recentred_text);

    // Face positions inside the clip give a new path for the new frame, without a sentence.
    core::MediaClip followed = opstest::media_of(p, "fill");
    core::JsonArray moments;
    // Each moment is a pair of a time in seconds and the face's position across the picture.
    for (double t : {0.0, 1.0, 2.0, 3.0})
        moments.emplace_back(core::JsonArray{core::JsonValue(t), core::JsonValue(0.3)});
    followed.extra.set("faceMoments", core::JsonValue(std::move(moments)));
    core::Project q = p;
    q.settings.aspect = core::FrameFormat::Square;
    // The result tells whether a sentence is due. False means that the path could be replaced
    // without losing the follow.
    EXPECT_FALSE(app::refollow_face(q, followed));
    ASSERT_FALSE(core::keyframes_of(followed, "x").empty());
    // The resting position equals the first key, so the picture does not jump between the two.
    EXPECT_EQ(followed.transform.x, core::keyframes_of(followed, "x").front().v);
    // Pinned: never changed.
    core::MediaClip pinned = opstest::media_of(p, "fill");
    // The value is false and the clip still counts as pinned: what matters is that the mark is
    // present, not what it holds.
    pinned.extra.set("pinned", core::JsonValue(false));
    const core::MediaClip pinned_before = pinned;
    EXPECT_FALSE(app::refollow_face(q, pinned));
    EXPECT_EQ(pinned, pinned_before);
}

// The selected clip names the video to match. With nothing selected the first video on the main
// track does, and here that is the wide one at time 0, which turns the frame back to 16:9.
TEST(FrameFormat, MatchingTheFrameTakesTheVideosShapeAndRate) {
    core::Project p = tall_project();
    opstest::put(p, opstest::media("tallclip", "v1", 5.0, 2.0, "t"));
    app::TestView v = app::TestView(p);
    selection_of(v).selected_clip = "tallclip";
    app::match_frame_to_video(v);
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Portrait);
    EXPECT_EQ(status_of(v).text, "Project set to 9:16 at 30 frames a second to match tall.mp4.");
    selection_of(v).selected_clip.reset();
    app::match_frame_to_video(v);
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Landscape) << "the main track's first video";

    // With no video to take a shape from, the command has nothing but its sentence to give.
    app::TestView empty = app::TestView(opstest::empty_project());
    app::match_frame_to_video(empty);
    EXPECT_EQ(status_of(empty).text, app::match_needs_video_text);
}

// A video without its rate kept as a number is asked for it: its file is probed.
TEST(FrameFormat, AVideoWithoutAKeptRateIsProbedForIt) {
    core::Asset a = opstest::asset("v", core::AssetKind::Video, 1.0, false);
    // A real generated file at 25 frames a second, since probing has to open it. 25 also differs
    // from the fallback of 30, so the two cannot be confused.
    a.src = testsupport::video_file({.width = 160, .height = 120, .fps = 25}).string();
    EXPECT_EQ(app::asset_frame_rate(a), 25u);
    a.extra.set("fps", core::JsonValue(std::string("60")));  // a text is no rate
    EXPECT_EQ(app::asset_frame_rate(a), 25u);
    // A kept number goes before the file: the file still says 25, but 59.94 is taken and rounded
    // to 60.
    a.extra.set("fps", core::JsonValue(59.94));
    EXPECT_EQ(app::asset_frame_rate(a), 60u);
    // The text replaces the usable number and the path leads nowhere, so neither source has a rate
    // and the answer falls back to 30.
    a.extra.set("fps", core::JsonValue(std::string("x")));
    a.src = "/nonexistent/gone.mp4";
    EXPECT_EQ(app::asset_frame_rate(a), 30u);
}

}  // namespace
}  // namespace frame_format_test
