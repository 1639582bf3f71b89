// The text tool on a view of its own: the style panel's chips and swatches (each one undo step),
// position, motion and accent chips, the animation list with its preview on the virtual clock, and
// the template tiles.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/clip_tools.hpp"
#include "app/ui/text/text_tool_panel.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/text/anim_picker.hpp"
#include "app/vexel/look/tracking.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/motion/keyframes.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/style_presets.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace text_tool_test {
namespace {

using namespace opstest;

// A two-second caption whose one word fills its first second. The word's times are on the same
// scale as the clip's start, not relative to it: caption("k2", 4.0) runs from 4 to 6 and its word
// from 4 to 5.
core::CaptionClip caption(std::string id, double start) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = "t1";
    c.start = start;
    c.duration = 2.0;
    c.words = {{"hello", start, start + 1.0}};
    return c;
}

// A 30-second video, the title "t" from 10 to 15 s and two captions.
core::Project fixture() {
    core::Project p = empty_project();
    // The title and both captions share the text track without overlapping: 1 to 3, 4 to 6 and 10
    // to 15 seconds.
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 30.0));
    put(p, opstest::media("c1", "v1", 0.0, 30.0));
    put(p, text("t", "t1", 10.0, 5.0));
    put(p, caption("k1", 1.0));
    put(p, caption("k2", 4.0));
    return p;
}

// Lays the clip's own style over the defaults of its kind, so a test can read fields the clip
// never set. Captions start from the uppercase defaults, titles from the plain ones. The id must
// name a title or a caption: for another kind the last line would dereference a null pointer.
core::TextStyle style_of(const app::Vexel& v, const std::string& id) {
    const core::Clip& c = project_of(v).clips.at(id);
    if (const auto* t = c.get_if<core::TextClip>())
        return core::TextStyle::merge_json(core::TextStyle::default_style(), t->style);
    return core::TextStyle::merge_json(core::TextStyle::uppercase_default(), c.get_if<core::CaptionClip>()->style);
}

struct ToolApp : vexeltest::ElementWindow {
    // Each start of playback leaves its sender here, so the newest one, at the back, belongs to
    // the playback now running.
    std::vector<base::Sender<app::PlaybackTick>> tickers;
    // The draw function reads this on every draw, so a test switches the panel's form by changing
    // it inside act().
    bool compact = false;

    explicit ToolApp(core::Project p = fixture()) : vexeltest::ElementWindow(std::move(p), {}) {
        // The ticker is replaced before the window opens, so no draw or click can start playback
        // with another one.
        act([this](app::Vexel& v) {
            playback_of(v).start_ticker =
                [this](base::Sender<app::PlaybackTick> tx) -> std::expected<base::Thread, std::string> {
                tickers.push_back(std::move(tx));
                // An empty thread stands in for the real ticker. Nothing ticks by itself, and
                // playback moves only when a test advances the clock and sends a tick.
                return base::Thread{};
            };
        });
        open({900, 900}, [this](app::Vexel& v) {
            auto col = gui::div().size_full().flex_col().gap(gui::px(8)).bg(app::kit::PANEL).text_color(app::kit::TEXT);
            if (auto panel = app::render_text_style_panel(v, compact)) col = std::move(col).child(std::move(*panel));
            auto chips = gui::div().flex_row().flex_wrap().gap(gui::px(4));
            for (const app::TextPositionChoice& c : app::text_position_choices)
                chips.child(app::text_position_chip(v, c, 0.0));
            chips.child(app::text_motion_chip(v, core::Loop::Wiggle, core::Loop::None));
            chips.child(app::text_accent_chip(v, core::Accent::Bar, core::Accent::None));
            // As the title card has them: for a title, never for a caption.
            if (const auto it = selection_of(v).selected_clip ? project_of(v).clips.find(*selection_of(v).selected_clip)
                                                              : project_of(v).clips.end();
                it != project_of(v).clips.end() && it->second.is<core::TextClip>())
                chips.child(app::render_follow_controls(v));
            col = std::move(col).child(std::move(chips));
            if (auto picker = app::render_anim_picker(v)) col = std::move(col).child(std::move(*picker));
            auto tiles = gui::div().flex_row().flex_wrap().gap(gui::px(4));
            const auto templates = app::text_templates(brand_of(v).kit);
            for (std::size_t i = 0; i < 3; ++i)
                tiles.child(app::text_template_tile(v, i, templates[i], app::selected_title_style(v)));
            col = std::move(col).child(std::move(tiles));
            return gui::AnyElement(std::move(col));
        });
    }
    void hover(const std::string& id) {
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        const gui::Bounds b = guitest::bounds(kit.t, id);
        kit.t.mouse_move({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
        kit.t.run_until_parked();
    }
    // The clock moves first, so the tick is handled at the new time. The result of the send is
    // ignored because playback may already have stopped and no longer be listening.
    void tick_after(std::chrono::milliseconds d) {
        kit.t.advance_clock(d);
        if (!tickers.empty()) (void)tickers.back().try_send(app::PlaybackTick{});
        kit.t.run_until_parked();
    }
    std::size_t undo_entries() { return history_of(v()).undo.size(); }
};

TEST(TextStylePanel, ACaptionChangesEveryCaptionAndATitleOnlyItself) {
    ToolApp a;
    EXPECT_FALSE(a.shows("text-style-panel"));  // nothing selected
    a.act([](app::Vexel& v) { app::select_only(v, "k1"); });
    EXPECT_TRUE(a.shows("text-captions-note"));
    a.click("text-bigger");
    // Bigger multiplies the size by 1.15, so the captions' 0.044 becomes 0.0506. The second
    // caption was never selected but changes as well.
    EXPECT_FLOAT_EQ(style_of(a.v(), "k1").size, 0.044f * 1.15f);
    EXPECT_FLOAT_EQ(style_of(a.v(), "k2").size, 0.044f * 1.15f);
    EXPECT_TRUE(style_of(a.v(), "k2").uppercase);
    // Two clips changed, but one click is one step, so a single undo takes back both.
    EXPECT_EQ(a.undo_entries(), 1u);
    a.click("colour-ffd400");
    EXPECT_EQ(style_of(a.v(), "k2").color, "#ffd400");
    EXPECT_EQ(a.undo_entries(), 2u);

    a.act([](app::Vexel& v) { app::select_only(v, "t"); });
    EXPECT_FALSE(a.shows("text-captions-note"));
    EXPECT_FALSE(a.shows("box-000000"));  // no box: no part-colour row
    // Switching the box on gives it black as its first colour, and only then does the row of box
    // colours appear.
    a.click("text-box");
    EXPECT_EQ(style_of(a.v(), "t").background, "#000000");
    EXPECT_TRUE(a.shows("box-000000"));
    a.click("box-32d4ff");
    EXPECT_EQ(style_of(a.v(), "t").background, "#32d4ff");
    a.click("font-bebas");
    a.click("text-shadow");
    a.click("text-caps");
    a.click("text-smaller");
    const core::TextStyle t = style_of(a.v(), "t");
    EXPECT_EQ(t.font, "bebas");
    EXPECT_TRUE(t.shadow);
    EXPECT_TRUE(t.uppercase);
    // Smaller divides by the same 1.15 instead of subtracting, so one click up and one down cancel
    // out: 0.05 becomes about 0.0435.
    EXPECT_FLOAT_EQ(t.size, 0.05f / 1.15f);
    EXPECT_EQ(style_of(a.v(), "k1").font, "inter-black");  // captions untouched
    // Two steps from the captions and six from the title: box, box colour, font, shadow, capitals
    // and size.
    EXPECT_EQ(a.undo_entries(), 8u);

    // Two plain titles selected: a style click changes neither and records nothing.
    a.act([](app::Vexel& v) {
        // The second title goes straight into the project, past the undo list, so the count stays
        // at 8 and any further step would have to come from the click.
        put(project_of(v), text("t2", "t1", 20.0, 2.0));
        selection_of(v).selected_clip = "t";
        selection_of(v).also_selected = {"t2"};
    });
    const core::TextStyle t2 = style_of(a.v(), "t2");
    a.click("colour-ff3b30");
    EXPECT_EQ(style_of(a.v(), "t"), t);
    EXPECT_EQ(style_of(a.v(), "t2"), t2);
    EXPECT_EQ(a.undo_entries(), 8u);

    // The compact form keeps the fonts and text colours but has neither the box controls nor the
    // animation chips.
    a.act([&](app::Vexel&) { a.compact = true; });
    EXPECT_TRUE(a.shows("font-inter-black"));
    EXPECT_TRUE(a.shows("colour-ffffff"));
    for (const char* gone : {"text-box", "anim-in", "box-32d4ff"}) EXPECT_FALSE(a.shows(gone)) << gone;
}

// A title's follow button asks for something behind it; a pinned title unpins.
TEST(TextFollow, ATitleAsksForSomethingBehindItAndAPinnedOneUnpinsInOneStep) {
    core::Project p = fixture();
    // Nothing behind the title at its place: the video's file does not exist.
    ToolApp app(std::move(p));
    // A caption comes first, because the follow button is meant for titles and must not appear for
    // it.
    app.act([](app::Vexel& v) { app::select_only(v, "k1"); });
    EXPECT_FALSE(app.shows("pin-follow"));
    app.act([](app::Vexel& v) {
        app::select_only(v, "t");
        // 12 s lies inside the title's 10 to 15 s, so the title is on the stage at the moment the
        // button is used.
        playback_of(v).playhead = 12.0;
    });
    ASSERT_TRUE(app.shows("pin-follow"));
    app.click("pin-follow");
    EXPECT_EQ(status_of(app.v()).text, app::pin_nothing_behind_text);
    // A request that finds nothing to follow explains itself in the status line and must not leave
    // an empty undo step.
    EXPECT_EQ(app.undo_entries(), 0u);

    // A pinned title unpins where it stands at the playhead, as one step.
    app.act([](app::Vexel& v) {
        core::TextClip& t = *project_of(v).clips.at("t").get_if<core::TextClip>();
        t.extra.set("pinned", core::JsonValue(true));
        // Key times count from the clip's start, so 0.0 and 5.0 are the two ends of the
        // five-second title. Only x moves; y holds 0.3 throughout.
        core::clip_replace_keyframes(t, "x", std::vector<core::KeyPoint>{{0.0, 0.2}, {5.0, 0.6}});
        core::clip_replace_keyframes(t, "y", std::vector<core::KeyPoint>{{0.0, 0.3}, {5.0, 0.3}});
    });
    app.click("pin-follow");
    const core::TextClip& t = *project_of(app.v()).clips.at("t").get_if<core::TextClip>();
    EXPECT_FALSE(core::clip_pinned(project_of(app.v()).clips.at("t")));
    // Unpinning removes the path as well. Keys left behind would go on moving the title away from
    // the fixed place it has just been given.
    EXPECT_TRUE(core::keyframes_of(t, "x").empty());
    // The playhead at 12 s is 2 s into the title: 0.2 + (0.6 - 0.2) * 2 / 5 = 0.36.
    EXPECT_NEAR(t.transform.x, 0.36, 1e-9) << "where it stood 2 s in, on the straight path between its keys";
    EXPECT_EQ(app.undo_entries(), 1u);
}

TEST(TextChips, PositionMotionAndAccentAreOneUndoStepEach) {
    ToolApp a;
    a.act([](app::Vexel& v) { app::select_only(v, "k2"); });
    a.click("text-pos-top");
    // The selected caption is k2, but k1 moves too: position, like style, applies to the captions
    // together.
    EXPECT_DOUBLE_EQ(project_of(a.v()).clips.at("k1").get_if<core::CaptionClip>()->transform.y, 0.2);
    EXPECT_DOUBLE_EQ(project_of(a.v()).clips.at("k2").get_if<core::CaptionClip>()->transform.y, 0.2);
    EXPECT_EQ(a.undo_entries(), 1u);
    a.act([](app::Vexel& v) { app::select_only(v, "t"); });
    a.click("text-pos-bottom");
    a.click("text-motion-wiggle");
    a.click("text-accent-side-bar");
    EXPECT_DOUBLE_EQ(project_of(a.v()).clips.at("t").get_if<core::TextClip>()->transform.y, 0.75);
    EXPECT_EQ(style_of(a.v(), "t").motion, core::Loop::Wiggle);
    EXPECT_EQ(style_of(a.v(), "t").accent, core::Accent::Bar);
    // One step for the captions' position, then one each for the title's position, motion and
    // accent.
    EXPECT_EQ(a.undo_entries(), 4u);
}

TEST(AnimPicker, TheChipsOpenItAndAChoiceIsStoredAndPlayed) {
    ToolApp a;
    a.act([](app::Vexel& v) { app::select_only(v, "t"); });
    a.click("anim-in");
    EXPECT_EQ(text_tool_of(a.v()).anim_picker, app::AnimSide::in);
    // A click on the other side's chip switches the open picker over, while a second click on the
    // same chip closes it. The third click on anim-out opens it again for the choice below.
    a.click("anim-out");
    EXPECT_EQ(text_tool_of(a.v()).anim_picker, app::AnimSide::out);
    a.click("anim-out");
    EXPECT_FALSE(text_tool_of(a.v()).anim_picker);
    a.click("anim-out");
    EXPECT_TRUE(a.shows("anim-choice-word-by-word"));
    EXPECT_TRUE(a.shows("anim-choice-rolls-up"));
    // The playhead is put outside the title, so the preview has to seek by itself to reach the out
    // part.
    a.act([](app::Vexel& v) { playback_of(v).playhead = 3.0; });
    a.click("anim-choice-word-by-word");
    EXPECT_EQ(style_of(a.v(), "t").anim_out, core::Anim::Words);
    EXPECT_EQ(a.undo_entries(), 1u);
    // The out part plays from 13.6 s to the clip's end.
    EXPECT_TRUE(playback_of(a.v()).playing);
    // The title ends at 15 s and the out part is played for its last 1.4 s, so the preview starts
    // at 13.6.
    EXPECT_NEAR(playback_of(a.v()).playhead, 13.6, 0.05);
    a.click("anim-picker-x");
    EXPECT_FALSE(text_tool_of(a.v()).anim_picker);
}

TEST(AnimPicker, ChipsComeInTheirFixedOrderWithTheCurrentOneMarked) {
    ToolApp a;
    a.act([](app::Vexel& v) {
        app::select_only(v, "t");
        // The flag true means the in side: the picker opened for that side is the one that marks
        // the typewriter.
        app::edit_with_undo_text_animation(v, true, core::Anim::Typewriter);
        app::toggle_anim_picker(v, app::AnimSide::in);
    });
    ASSERT_TRUE(a.shows("anim-picker"));
    // The complete order of the chips. An animation that is added, renamed or moved needs the same
    // change here.
    const char* order[] = {"none",         "fade",      "pop",        "words-pop",  "letters-pop",
                           "slide",        "from-left", "from-right", "typewriter", "word-by-word",
                           "letters-rise", "bounce",    "drop",       "zoom",       "blur-in",
                           "wipe",         "draws-on",  "glitch",     "rolls-up"};
    const gui::Frame& frame = *a.kit.t.main_window().frame();
    std::optional<gui::Bounds> before;
    for (const char* name : order) {
        const std::string id = std::string("anim-choice-") + name;
        const auto b = frame.bounds_of(id);
        ASSERT_TRUE(b) << id;
        // Reading order: further along the same row, or on a later row.
        if (before) {
            // One pixel of tolerance decides whether two chips share a row, so tiny differences in
            // layout don't count as a new row.
            EXPECT_TRUE(b->top() > before->top() + 1 ||
                        (std::abs(b->top() - before->top()) <= 1 && b->left() > before->left()))
                << id;
        }
        before = b;
        // The current choice is told by its border colour. The comparison below runs for every
        // chip, so a second marked chip fails as surely as a missing mark.
        const bool marked = frame.find(id)->style.border_color == app::kit::ACCENT;
        EXPECT_EQ(marked, std::string(name) == "typewriter") << id;
    }
}

TEST(AnimPicker, ClosingDuringAHoverPreviewPutsThePlayheadBack) {
    ToolApp a;
    a.act([](app::Vexel& v) {
        app::select_only(v, "t");
        playback_of(v).playhead = 3.0;
        app::toggle_anim_picker(v, app::AnimSide::out);
        // As the pointer resting on a chip does; the pointer itself stays away, so no leave returns it.
        app::hover_text_animation(v, app::AnimSide::out, core::Anim::Bounce, true);
    });
    ASSERT_TRUE(playback_of(a.v()).playing);
    EXPECT_NEAR(playback_of(a.v()).playhead, 13.6, 0.05);
    // No leave event comes before this click, so closing has to end the preview itself: it stops
    // playback and takes the playhead from the out part back to 3 s.
    a.click("anim-picker-x");
    EXPECT_FALSE(text_tool_of(a.v()).anim_picker);
    EXPECT_FALSE(text_tool_of(a.v()).anim_preview);
    EXPECT_FALSE(playback_of(a.v()).playing);
    EXPECT_NEAR(playback_of(a.v()).playhead, 3.0, 1e-9);
    // A preview only plays, so nothing of it may reach the undo list.
    EXPECT_EQ(a.undo_entries(), 0u);
}

TEST(AnimPicker, AHoverPlaysTheInPartAndRestsWhereTheTitleIsShown) {
    ToolApp a;
    a.act([](app::Vexel& v) {
        app::select_only(v, "t");
        playback_of(v).playhead = 3.0;
        app::hover_text_animation(v, app::AnimSide::in, core::Anim::Pop, true);
    });
    EXPECT_EQ(text_tool_of(a.v()).preview_return_time, 3.0);
    EXPECT_TRUE(playback_of(a.v()).playing);
    // The in part starts with the clip, so the preview jumps from 3 s to the title's start at 10.
    EXPECT_NEAR(playback_of(a.v()).playhead, 10.0, 1e-9);
    EXPECT_TRUE(project_of(a.v()) == fixture() || a.undo_entries() == 0u);  // hovering changes nothing
    // 1.3 s is still short of the stop at 1.5 s, while the 0.3 s that follow bring the total to
    // 1.6 and pass it.
    a.tick_after(std::chrono::milliseconds(1300));
    EXPECT_TRUE(playback_of(a.v()).playing);
    a.tick_after(std::chrono::milliseconds(300));  // the stop task's 1.5 s have passed
    EXPECT_FALSE(playback_of(a.v()).playing);
    // With the pointer still on the chip the playhead doesn't go back to 3 s. It rests one second
    // into the title, where the title can be seen.
    EXPECT_NEAR(playback_of(a.v()).playhead, 11.0, 1e-9);
    EXPECT_EQ(a.undo_entries(), 0u);
}

TEST(AnimPicker, LeavingTheLastOfSeveralHoversReturnsThePlayhead) {
    ToolApp a;
    a.act([](app::Vexel& v) {
        app::select_only(v, "t");
        playback_of(v).playhead = 3.0;
        // Three hovers in a row with no leave between them. Only the first may note the return
        // time: the second would otherwise store about 13.6, which is the preview's own place, and
        // the user's 3 s would be lost.
        app::hover_text_animation(v, app::AnimSide::out, core::Anim::Fade, true);
        app::hover_text_animation(v, app::AnimSide::out, core::Anim::Zoom, true);
        app::hover_text_animation(v, app::AnimSide::out, core::Anim::Pop, true);
        app::hover_text_animation(v, app::AnimSide::out, core::Anim::Zoom, false);  // not the one previewed
    });
    EXPECT_TRUE(playback_of(a.v()).playing);
    EXPECT_NEAR(playback_of(a.v()).playhead, 13.6, 0.05);
    EXPECT_EQ(text_tool_of(a.v()).preview_return_time, 3.0);  // the first hover's time is kept
    a.act([](app::Vexel& v) { app::hover_text_animation(v, app::AnimSide::out, core::Anim::Pop, false); });
    // This leave names the animation being previewed, so it does count: playback stops, the
    // playhead returns and both preview fields are emptied.
    EXPECT_FALSE(playback_of(a.v()).playing);
    EXPECT_NEAR(playback_of(a.v()).playhead, 3.0, 1e-9);
    EXPECT_FALSE(text_tool_of(a.v()).anim_preview);
    EXPECT_FALSE(text_tool_of(a.v()).preview_return_time);

    // A choice after a hover keeps no way back: the playhead stays where the new preview leaves it.
    a.act([](app::Vexel& v) {
        app::hover_text_animation(v, app::AnimSide::in, core::Anim::Fade, true);
        app::choose_text_animation(v, app::AnimSide::in, core::Anim::Fade);
    });
    EXPECT_FALSE(text_tool_of(a.v()).preview_return_time);
    EXPECT_FALSE(text_tool_of(a.v()).anim_preview);
    EXPECT_EQ(style_of(a.v(), "t").anim_in, core::Anim::Fade);
    EXPECT_EQ(a.undo_entries(), 1u);
    a.act([](app::Vexel& v) { app::close_anim_picker(v); });
    // With the return time dropped by the choice, closing the picker has nothing to go back to,
    // and the playhead stays at the start of the in part.
    EXPECT_NEAR(playback_of(a.v()).playhead, 10.0, 1e-9);

    // A short clip: both parts play its whole length and the stop waits 1.1 s.
    a.act([](app::Vexel& v) { project_of(v).clips.at("t").common().duration = 1.0; });
    const auto in = app::anim_preview_stretch_of(a.v(), app::AnimSide::in);
    const auto out = app::anim_preview_stretch_of(a.v(), app::AnimSide::out);
    ASSERT_TRUE(in && out);
    EXPECT_DOUBLE_EQ(in->seek, 10.0);
    EXPECT_DOUBLE_EQ(in->stop, 11.0);
    EXPECT_DOUBLE_EQ(out->seek, 10.0);
    EXPECT_DOUBLE_EQ(out->stop, 11.0);
    // The wait is the length of the stretch plus a tenth of a second: 1.0 + 0.1.
    EXPECT_NEAR(app::anim_preview_wait(*in), 1.1, 1e-9);
}

TEST(TemplateTiles, ATileAddsATitleInItsLookOrRestylesTheSelectedOne) {
    ToolApp a;
    const auto looks = core::text_look_presets();
    // Nothing is selected yet, so the tile adds a title. It also selects it, which is what makes
    // the next tile restyle that title instead of adding another.
    a.click("template0");
    const app::Vexel& v = a.v();
    ASSERT_TRUE(selection_of(v).selected_clip);
    const std::string added = *selection_of(v).selected_clip;
    EXPECT_EQ(project_of(v).clips.at(added).get_if<core::TextClip>()->text, "Your text here");
    EXPECT_EQ(style_of(v, added), looks[0].style);
    // Counted after the first tile has added its title, so an equal count later means that the
    // second tile added none.
    const std::size_t clips = project_of(v).clips.size();
    a.click("template1");
    EXPECT_EQ(project_of(a.v()).clips.size(), clips);  // the selected title takes the look
    EXPECT_EQ(style_of(a.v(), added), looks[1].style);

    struct Size {
        std::string_view name;
        float px;
    };
    // The sizes agree with 119 divided by the number of characters, held between 10 and 17:
    // "Typewriter" has 10 and gets 11.9, while the 14 of "Lower third XY" would give 8.5 and stay
    // at 10. An empty name takes the largest size.
    for (const Size s :
         {Size{"Neon Ad", 17.0f}, Size{"Lower third XY", 10.0f}, Size{"Typewriter", 11.9f}, Size{"", 17.0f}})
        EXPECT_FLOAT_EQ(app::template_name_size(s.name), s.px) << s.name;
    // The brand card is there when the kit has a name, a colour or a font of its own; Unicode
    // white space is no name.
    struct Kit {
        std::string_view what;
        core::BrandKit kit;
        bool card;
    };
    // One reason at a time, each with its counterpart: blanks against a name, the default font
    // against another. The third colour counts although the two slots before it are empty.
    const Kit kits[] = {
        {"ASCII blanks", {.name = "   "}, false}, {"no-break and ideographic spaces", {.name = "\u00a0\u3000"}, false},
        {"a name", {.name = " Ada "}, true},      {"only a third colour", {.colors = {"", "", "#ff0000"}}, true},
        {"only a font", {.font = "anton"}, true}, {"the default font", {.font = "inter-black"}, false},
    };
    const std::size_t plain = looks.size() + core::title_style_presets().size();
    for (const Kit& k : kits) {
        const auto rows = app::text_templates(k.kit);
        ASSERT_EQ(rows.size(), plain + (k.card ? 1 : 0)) << k.what;
        if (k.card) {
            // The brand card comes directly after the look presets and before the title styles, so
            // it moves the index of every title style up by one.
            EXPECT_EQ(rows[looks.size()].label, "My brand") << k.what;
        }
    }
}

}  // namespace
}  // namespace text_tool_test
