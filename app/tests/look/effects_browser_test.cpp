// The effects and transitions browser: where it stands, its group chips and multi-word search, the
// line when nothing matches, the card under the pointer played from the preview cache by the clock
// rule, a card applied as one undo step, and closing by itself when its clip or tool goes; the
// Transition tool's own hover card.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/effects_browser.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/keys_layer.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/transition.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/services.hpp"

namespace effects_browser_test {
namespace {

using namespace std::chrono_literals;

TEST(EffectsBrowserBox, WidthPlaceAndHeightFollowTheWindow) {
    struct Case {
        float w, h, timeline, room;
        app::BrowserBox want;
    };
    const Case cases[] = {
        {900, 900, 300, 300, {20, 308, 560, 380}},   // 900 − 300 − 40 wide, centred left of the panel
        {400, 900, 300, 300, {8, 308, 380, 380}},    // never under 380, at least 8 px in
        {2000, 900, 200, 0, {650, 208, 700, 380}},   // never over 700
        {1400, 420, 300, 300, {200, 308, 700, 64}},  // only as high as fits
        {1400, 200, 300, 300, {200, 308, 700, 0}},   // a tiny window: no height at all
    };
    for (const Case& c : cases) {
        const app::BrowserBox b = app::browser_box(c.w, c.h, c.timeline, c.room);
        EXPECT_FLOAT_EQ(b.width, c.want.width) << c.w;
        EXPECT_FLOAT_EQ(b.left, c.want.left) << c.w;
        EXPECT_FLOAT_EQ(b.bottom, c.want.bottom) << c.w;
        EXPECT_FLOAT_EQ(b.height, c.want.height) << c.w << "x" << c.h;
    }
}

std::vector<std::string> ids(const std::vector<core::BrowseItem>& items) {
    std::vector<std::string> out;
    for (const core::BrowseItem& i : items) out.push_back(core::browse_item_id(i));
    return out;
}

TEST(EffectsBrowserLists, GroupsAndEveryWordOfTheSearch) {
    app::TestView v = app::TestView(workspace_test::every_kind_project());
    EXPECT_EQ(app::browser_choices(v, true).size(), 37u);
    EXPECT_EQ(app::browser_choices(v, false).size(), 38u);
    app::choose_browser_group(v, std::string("Fun"));
    EXPECT_EQ(ids(app::browser_choices(v, true)),
              (std::vector<std::string>{"transition-pixelate", "transition-heartbeat", "transition-tv-off",
                                        "transition-heart", "transition-star", "transition-offset"}));
    // Every word must be found, in any of name, group and texts; a search passes the group by.
    app::set_browser_search(v, "  Funny HEART ");
    EXPECT_EQ(ids(app::browser_choices(v, true)),
              (std::vector<std::string>{"transition-heartbeat", "transition-heart"}));
    app::set_browser_search(v, "slide over");  // the group's name counts: "uncovered" holds "over"
    EXPECT_EQ(ids(app::browser_choices(v, true)),
              (std::vector<std::string>{"transition-wipe", "transition-cover", "transition-slide-over"}));
    app::set_browser_search(v, "tape");
    EXPECT_EQ(ids(app::browser_choices(v, false)), (std::vector<std::string>{"effect-vhs", "effect-rewind"}));
    app::set_browser_search(v, "tape heart");
    EXPECT_TRUE(app::browser_choices(v, false).empty());
    // A chip empties the search.
    app::choose_browser_group(v, std::string("Sparkle & weather"));
    EXPECT_EQ(browser_of(v).search.text, "");
    EXPECT_EQ(app::browser_choices(v, false).size(), 9u);
}

struct Browser : frame_test::MainFrame {
    explicit Browser(core::Project p = project()) : MainFrame({1400, 900}, true, std::move(p)) {}
    static core::Project project() {
        core::Project p = workspace_test::every_kind_project();
        opstest::put(p, opstest::media("video2", "v1", 4.0, 4.0, "v"));
        return p;
    }
    void open(const std::string& clip, app::Tool tool) {
        update([&](app::Vexel& v) {
            selection_of(v).selected_clip = clip;
            selection_of(v).also_selected.clear();
            frame_of(v).active_tool.reset();
            app::open_tool(v, static_cast<std::uint8_t>(tool));
        });
    }
    void hover(const std::string& id) {
        kit.t.mouse_move(centre(id));
        kit.t.run_until_parked();
    }
    const core::MediaClip& clip(const std::string& id) { return opstest::media_of(project_of(vexel()), id); }
};

// A choice for a clip that takes none (a title, a media clip whose file is not in the project) is
// ignored: nothing changes and the list stays open with its hovered card.
TEST(EffectsBrowserLists, AChoiceForAClipThatTakesNoneLeavesTheListOpen) {
    for (const char* id : {"title", "adjust"}) {
        app::TestView v = app::TestView(workspace_test::every_kind_project());
        selection_of(v).selected_clip = id;
        previews_of(v).picker_open = true;
        app::hover_browser_choice(v, core::BrowseItem{1, 3}, true);
        const core::Project before = project_of(v);
        app::apply_browser_choice(v, core::BrowseItem{1, 3});
        EXPECT_TRUE(previews_of(v).picker_open) << id;
        EXPECT_TRUE(previews_of(v).hovered_preview) << id;
        EXPECT_TRUE(project_of(v) == before) << id;
        EXPECT_TRUE(history_of(v).undo.empty()) << id;
    }
    app::TestView v = app::TestView(workspace_test::every_kind_project());
    selection_of(v).selected_clip = "video";
    previews_of(v).picker_open = true;
    app::apply_browser_choice(v, core::BrowseItem{1, 3});
    EXPECT_FALSE(previews_of(v).picker_open);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

TEST(EffectsBrowser, MoreOpensItWhereItsBoxSaysAndAChipOrSearchNarrowsIt) {
    Browser f;
    f.open("video2", app::Tool::Effects);
    f.click("tool-more");
    ASSERT_TRUE(f.probe("browser-panel"));
    EXPECT_TRUE(f.shows("All effects"));
    EXPECT_TRUE(f.shows("Move over a choice to see it play. Click one to use it."));
    const app::Vexel& v = f.vexel();
    const app::BrowserBox want = app::browser_box(menus_of(v).window_width, frame_of(v).work_height,
                                                  frame_of(v).timeline_panel_height, app::right_panel_room(v));
    const gui::Bounds at = *f.bounds("browser-panel");
    EXPECT_FLOAT_EQ(at.origin.x, want.left);
    EXPECT_FLOAT_EQ(at.size.width, want.width);
    EXPECT_FLOAT_EQ(at.size.height, want.height);
    EXPECT_NEAR(at.origin.y + at.size.height, 900.0f - want.bottom, 0.5f);

    for (const char* chip : {"browse-group-all", "browse-group-retro", "browse-group-cinema", "browse-group-funny",
                             "browse-group-motion", "browse-group-colour", "browse-group-sparkleweather"})
        EXPECT_TRUE(f.probe(chip)) << chip;
    f.click("browse-group-retro");
    EXPECT_EQ(browser_of(f.vexel()).group, "Retro");
    EXPECT_TRUE(f.probe("effect-old-tv"));  // not one of the tool's own chips
    EXPECT_FALSE(f.probe("effect-rain"));

    f.click("browse-search");
    f.kit.t.inject(gui::TextInput{"xyzzy"});
    f.kit.t.run_until_parked();
    EXPECT_EQ(browser_of(f.vexel()).search.text, "xyzzy");
    EXPECT_TRUE(
        f.shows("Nothing matches. Try another word, like \u201ctape\u201d, \u201cglow\u201d or \u201cheart\u201d."));
    EXPECT_FALSE(f.probe("effect-old-tv"));

    // Escape in the box empties the search first; Escape on the editor closes the browser.
    f.kit.t.inject(gui::KeyInput{"escape", std::nullopt, {}, true, false});
    f.kit.t.run_until_parked();
    EXPECT_EQ(browser_of(f.vexel()).search.text, "");
    EXPECT_TRUE(f.probe("browser-panel"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(f.probe("browser-panel"));
    f.click("tool-more");

    // The close button, then "More…" again: a fresh browser, no group and an empty search.
    f.click("browse-close");
    EXPECT_FALSE(f.probe("browser-panel"));
    f.click("tool-more");
    EXPECT_FALSE(browser_of(f.vexel()).group);
    EXPECT_EQ(browser_of(f.vexel()).search.text, "");
    EXPECT_TRUE(f.probe("effect-rain"));
}

// Enter in the search hands the keyboard back to the editor (its shortcuts work again); the search
// and the browser stay.
TEST(EffectsBrowser, EnterInTheSearchGivesTheKeyboardBack) {
    Browser f;
    f.open("video2", app::Tool::Effects);
    f.click("tool-more");
    ASSERT_TRUE(f.probe("browser-panel"));
    f.click("browse-search");
    f.kit.t.inject(gui::TextInput{"tape"});
    f.kit.t.run_until_parked();
    ASSERT_EQ(browser_of(f.vexel()).search.text, "tape");
    EXPECT_NE(gui::focused(f.kit.t.main_window()), std::optional<gui::FocusHandle>(links_of(f.vexel()).focus_handle));
    f.kit.t.inject(gui::KeyInput{"enter", std::nullopt, {}, true, false});
    f.kit.t.run_until_parked();
    EXPECT_EQ(gui::focused(f.kit.t.main_window()), std::optional<gui::FocusHandle>(links_of(f.vexel()).focus_handle));
    EXPECT_EQ(browser_of(f.vexel()).search.text, "tape");
    EXPECT_TRUE(f.probe("browser-panel"));
}

TEST(EffectsBrowser, AHoveredCardPlaysItsPreviewAndAClickUsesIt) {
    Browser f;
    f.open("video2", app::Tool::Transition);
    f.click("tool-more");
    ASSERT_TRUE(f.probe("browser-panel"));
    EXPECT_TRUE(f.shows("All transitions"));
    f.click("browse-group-fun");  // Heart is further down the whole list than the panel shows
    f.hover("transition-heart");
    ASSERT_TRUE(previews_of(f.vexel()).hovered_preview);
    EXPECT_EQ(previews_of(f.vexel()).hovered_preview->item, static_cast<std::uint8_t>(core::TransitionKind::Heart));
    EXPECT_TRUE(f.shows("Heart"));
    EXPECT_TRUE(f.shows("The new clip appears inside a growing heart."));
    EXPECT_TRUE(f.shows("Fun \u00b7 click to use"));
    ASSERT_TRUE(
        kittest::pump_until(f.kit.t, [&] { return previews_of(f.vexel()).preview_cache.contains("Heart-left"); }));
    f.kit.t.run_until_parked();
    // The first picture holds for the first 18 % of the loop, then the transition plays.
    kittest::expect_reference_picture(f.kit.t, "effects_browser_heart");

    const std::size_t depth = history_of(f.vexel()).undo.size();
    f.click("transition-heart");
    EXPECT_EQ(core::media_clip_transition(f.clip("video2")).kind, core::TransitionKind::Heart);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), depth + 1);
    EXPECT_FALSE(f.probe("browser-panel"));
    EXPECT_FALSE(previews_of(f.vexel()).hovered_preview);

    // Open again: the clip's own transition is the marked card and the one previewed.
    f.click("tool-more");
    EXPECT_TRUE(f.shows("The new clip appears inside a growing heart."));
    // Deselecting the clip closes it at the next render.
    f.update([](app::Vexel& v) { selection_of(v).selected_clip.reset(); });
    EXPECT_FALSE(f.probe("browser-panel"));
    EXPECT_FALSE(previews_of(f.vexel()).picker_open);
}

TEST(EffectsBrowser, ThePreviewPictureFollowsTheClock) {
    Browser f;
    f.open("video2", app::Tool::Effects);
    f.update([](app::Vexel& v) {
        std::vector<gui::Image> pictures;
        for (std::uint8_t i = 0; i < 24; ++i) {
            std::vector<std::uint8_t> px(4 * 4 * 4, i);
            pictures.push_back(gui::Image::from_bgra({4, 4, px}));
        }
        previews_of(v).preview_cache["fx-glitch"] = pictures;
        previews_of(v).preview_clock = services_of(v).app->now();
    });
    const auto shown = [&] {
        const auto picture = app::preview_picture_now(f.vexel(), "fx-glitch");
        const auto& list = previews_of(f.vexel()).preview_cache.at("fx-glitch");
        for (std::size_t i = 0; i < list.size(); ++i)
            if (picture && picture->id() == list[i].id()) return static_cast<int>(i);
        return -1;
    };
    struct Step {
        std::chrono::milliseconds after;  // since the last step
        int picture;
    };
    // 0 ms and 396 ms (18 %): the first; 1 000 ms: round(((1000/2200) − 0.18) / 0.68 × 23) = 9;
    // 1 892 ms (86 %) and on: the last; 2 200 ms: the loop starts again.
    for (const Step s :
         {Step{0ms, 0}, Step{396ms, 0}, Step{604ms, 9}, Step{892ms, 23}, Step{307ms, 23}, Step{1ms, 0}}) {
        f.kit.t.advance_clock(s.after);
        EXPECT_EQ(shown(), s.picture) << s.after.count();
    }
    EXPECT_FALSE(app::preview_picture_now(f.vexel(), "fx-vhs")) << "not made yet: nothing";
}

TEST(EffectsBrowser, TheTransitionToolShowsAHoveredKindInItsCard) {
    Browser f;
    f.open("video2", app::Tool::Transition);
    f.hover("transition-wipe");
    EXPECT_EQ(previews_of(f.vexel()).hovered_transition.kind, static_cast<std::uint8_t>(core::TransitionKind::Wipe));
    ASSERT_TRUE(f.probe("transition-preview"));
    EXPECT_TRUE(f.shows("Wipe"));
    ASSERT_TRUE(
        kittest::pump_until(f.kit.t, [&] { return previews_of(f.vexel()).preview_cache.contains("Wipe-right"); }));
    f.hover("tool-more");
    EXPECT_FALSE(f.probe("transition-preview"));
}

}  // namespace
}  // namespace effects_browser_test
