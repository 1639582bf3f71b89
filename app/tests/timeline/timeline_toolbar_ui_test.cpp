// The toolbar and the clip overlays drawn in a headless window: the toolbar's children in order and
// their window-size conditions, the clip tools by mode with their disabled tooltips, the voice-over
// button's two faces, the compound bar, the waveform against a golden picture, the volume band's
// positions and a real drag of its grip, fade handles and the focus-zoom strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/ui/timeline/overlays.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/ui/timeline/toolbar.hpp"
#include "app/ui/timeline/zoom_tool.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "gui/test_app.hpp"
#include "media/preview/waveforms.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace timeline_toolbar_ui_test {
namespace {

using namespace tltest;
using std::chrono::milliseconds;
using tltest::media;

// The timeline at the bottom of the window; the window size comes from the view.
class Host final : public gui::View {
public:
    explicit Host(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    // The tree is built inside one update of the entity, because render_timeline takes the view by
    // mutable reference. The probe frame is begun before anything is drawn, and the end element
    // goes in as the last child, after the timeline, so the probes of the whole tree fall between
    // the two.
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            auto root = gui::div().relative().size_full().flex_col().justify_end();
            // The extra row is there only when a test has set extra_. As the column is packed
            // towards its end, the row lands directly above the timeline.
            if (extra_) {
                gui::Div row = gui::div().flex_row().flex_wrap().gap(gui::px(4));
                // The builder's child() works on a moved-from div and hands the result back, so
                // the row must be assigned again on every pass.
                for (gui::AnyElement& e : extra_(v)) row = std::move(row).child(std::move(e));
                root = std::move(root).child(std::move(row));
            }
            root = std::move(root).child(app::render_timeline(v, *w));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }
    // Called on every render with the current view, so the elements it returns follow the state. A
    // test may set it after open() and see the row at the next frame.
    std::function<std::vector<gui::AnyElement>(app::Vexel&)> extra_;

private:
    gui::Entity<app::Vexel> entity_;
};

// Copies a w by h rectangle row by row, at 4 bytes a pixel. Nothing is clamped: the rectangle must
// lie wholly inside the source, or the pointers run past its bytes.
gui::BgraImage crop(const gui::BgraImage& s, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    gui::BgraImage out;
    out.width = w;
    out.height = h;
    for (std::uint32_t row = 0; row < h; ++row) {
        // In a picture 700 px wide, x 206 and y 24 start at (24 × 700 + 206) × 4 = byte 68024. The
        // row is widened to size_t before the multiplication, so the product is not cut to 32
        // bits.
        const auto* from = s.bytes.data() + (static_cast<std::size_t>(y + row) * s.width + x) * 4;
        out.bytes.insert(out.bytes.end(), from, from + static_cast<std::size_t>(w) * 4);
    }
    return out;
}

// Walks the tree depth first, a node before its children, so the strings come out in tree order.
void collect_texts(const gui::ElementNode& n, std::vector<std::string>& out) {
    if (n.kind == gui::NodeKind::Text) out.push_back(n.text);
    for (const auto& c : n.children) collect_texts(*c, out);
}

// A test calls open() first, then changes the view with act() and looks at the frame through
// probe() or shows(). Members are destroyed in reverse order: the host and the entity go before
// the app they live in, and the temporary directory goes last.
struct ToolbarWindow : ::testing::Test {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> entity;
    std::shared_ptr<Host> host;
    // Fixes the scale that the pixel numbers in the tests rest on: at a zoom of 100, one second is
    // 100 px wide. The size goes both to the real window and into the view's own fields, which the
    // tests can later change on their own.
    void open(core::Project p, gui::Size size = {1400, 1000}) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        entity = app::new_test_vexel(kit.t.app(), std::move(p), std::move(fakes));
        act([&](app::Vexel& v) {
            panels_of(v).mode = app::EditorMode::Advanced;
            // A fit still pending could replace the zoom set on the next line, and with it every
            // distance the tests expect.
            timeline_of(v).pending_fit = false;
            timeline_of(v).timeline_zoom = 100.0f;
            timeline_of(v).window_width = size.width;
            timeline_of(v).window_height = size.height;
        });
        host = std::make_shared<Host>(entity);
        // The window's view is the same shared Host that the fixture keeps, which is how a test
        // can still set host->extra_ once the window is open.
        kit.t.open_window({.size = size}, [h = host](gui::Window&, gui::App&) { return gui::AnyView(h); });
        kit.t.run_until_parked();
    }
    // Runs the app until it has nothing left to do after the change, so frames and probes read
    // after act() already show the new state.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(kit.t.app(), entity, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(kit.t.app(), entity); }
    // An absent name gives nullopt, and the tests read that as "not drawn". The bounds are a copy
    // taken at the time of the call: after a change that moves things, probe again.
    static std::optional<app::ProbeBounds> probe(const std::string& name) {
        const app::ProbeRegistry r = app::qa_probe_snapshot();
        const auto it = r.find(name);
        return it == r.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        collect_texts(kit.t.main_window().frame()->root(), out);
        return out;
    }
    // Compares whole text nodes, not parts of them: a label that holds the words among others does
    // not count.
    bool shows(const std::string& s) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    void click_probe(const std::string& name) {
        // A failed ASSERT leaves only this helper. The test itself goes on with the failure
        // recorded, but without the click.
        const auto p = probe(name);
        ASSERT_TRUE(p) << name;
        kit.t.click({p->full.origin.x + p->full.size.width / 2, p->full.origin.y + p->full.size.height / 2});
    }
    // The tooltip shown after resting on the probe.
    bool tip_reads(const std::string& name, const std::string& text) {
        // Leaves the probe first, so that resting on it starts anew even when the pointer was
        // already there from an earlier step.
        kit.t.mouse_move({0, 0});
        const auto p = probe(name);
        if (!p) return false;
        kit.t.mouse_move({p->full.origin.x + 3, p->full.origin.y + 3});
        // The test clock is moved on by 600 ms to let the tooltip come up; no real time is spent
        // waiting.
        kit.t.advance_clock(milliseconds(600));
        return shows(text);
    }
};

TEST_F(ToolbarWindow, ChildrenInOrderAndTheirWindowSizeConditions) {
    open(two_clips());
    const std::vector<std::string> order{"tl-split",    "tl-crop",      "tl-magnet",   "tl-snap",   "tl-marker",
                                         "tl-mic",      "tl-add-track", "tl-timecode", "tl-follow", "tl-zoom-readout",
                                         "tl-zoom-out", "tl-zoom-in",   "tl-fit"};
    // Starts below zero so that a first button at x = 0 would pass. From there each left edge must
    // lie strictly to the right of the one before, so two children at the same place fail as well.
    float x = -1.0f;
    for (const std::string& id : order) {
        const auto p = probe(id);
        ASSERT_TRUE(p) << id;
        EXPECT_GT(p->full.origin.x, x) << id;
        x = p->full.origin.x;
    }
    struct Case {
        app::EditorMode mode;
        float width;
        float height;
        bool words;
        bool play;
    };
    // The pairs sit on both sides of the limits. In Simple mode the words are missing at 1359 px
    // and there at 1360, while the play button and level meter are there at a height of 1079 and
    // gone at 1080. A height of 1080 shows the words even with a width of 0. Advanced mode has
    // none of them at 1400 by 0.
    const Case cases[] = {
        {app::EditorMode::Simple, 1359, 1000, false, true},
        {app::EditorMode::Simple, 1360, 1079, true, true},
        {app::EditorMode::Simple, 0, 1080, true, false},
        {app::EditorMode::Advanced, 1400, 0, false, false},
    };
    for (const Case& c : cases) {
        // Only the view's fields change; the headless window stays 1400 by 1000. The outcome
        // therefore depends on the stored size and not on the room there really is.
        act([&](app::Vexel& v) {
            panels_of(v).mode = c.mode;
            timeline_of(v).window_width = c.width;
            timeline_of(v).window_height = c.height;
        });
        EXPECT_EQ(probe("tl-toggle-words").has_value(), c.words) << c.width;
        EXPECT_EQ(probe("tl-play").has_value(), c.play) << c.height;
        EXPECT_EQ(probe("level-meter").has_value(), c.play) << c.height;
    }
    act([](app::Vexel& v) {
        panels_of(v).mode = app::EditorMode::Simple;
        project_of(v).settings.magnetic = true;
    });
    EXPECT_TRUE(shows("Magnet on · Snap on"));
    // A setting that was never made reads as off, the same as false would.
    act([](app::Vexel& v) { project_of(v).settings.magnetic.reset(); });
    EXPECT_TRUE(shows("Magnet off · Snap on"));
    EXPECT_TRUE(shows("00:00 / 00:07"));
    // A real click on the magnet packs the main track as one step; the fit button fits.
    click_probe("tl-magnet");
    // The count is exactly one: the changes made through act() above write no history, and the
    // setting and the moved clip are undone together.
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    EXPECT_DOUBLE_EQ(start_of(project_of(vexel()), "c2"), 2.0);
    // The readout is measured against the fit, not in pixels per second: right after fitting it
    // says 100%, and one press of zoom-in makes that 150%.
    click_probe("tl-fit");
    EXPECT_TRUE(shows("100%"));
    click_probe("tl-zoom-in");
    EXPECT_TRUE(shows("150%"));
    click_probe("tl-snap");
    // Snapping was on before, as the status text showed, so one click switches it off.
    EXPECT_FALSE(timeline_of(vexel()).snapping);
}

TEST_F(ToolbarWindow, PassingOverTheLanesAsksForNoFrame) {
    open(two_clips());
    const auto tl = probe("timeline");
    ASSERT_TRUE(tl);
    const float y = tl->full.origin.y + tl->full.size.height / 2;
    // Coming in is news (the timeline notes that the pointer is over it); passing on is not.
    kit.t.mouse_move({tl->full.origin.x + tl->full.size.width - 220, y});
    kit.t.run_until_parked();
    // Checked before counting starts: if the pointer were not yet noted as over the timeline, the
    // first counted move would rightly notify and the zero below would fail.
    ASSERT_TRUE(timeline_of(vexel()).pointer_over);
    int notified = 0;
    const gui::Subscription watch = kit.t.app().observe(entity.id(), [&](gui::App&) { ++notified; });
    // Each frame draws the whole window again: a pointer that only passes over asks for none.
    for (int i = 0; i < 5; ++i) {
        // Five moves of 20 px, from 200 px to 120 px before the right edge, with no button held.
        // The app is run after each one, so a late notification is counted too.
        kit.t.mouse_move({tl->full.origin.x + tl->full.size.width - 200 + 20.0f * static_cast<float>(i), y});
        kit.t.run_until_parked();
    }
    EXPECT_EQ(notified, 0) << "a move that changed nothing asked for a frame";
    // A held scrub still does.
    act([](app::Vexel& v) { timeline_of(v).scrubbing = true; });
    // Setting the flag through act() may itself have notified, so the count starts again and
    // covers just the move that follows.
    notified = 0;
    kit.t.mouse_move({tl->full.origin.x + 300, y}, gui::MouseButton::Left);
    kit.t.run_until_parked();
    EXPECT_GT(notified, 0);
}

TEST_F(ToolbarWindow, AScrubKeepsTheLanesAsTheyAreAndShowsWhatChanges) {
    open(two_clips());
    const auto tl = probe("timeline");
    ASSERT_TRUE(tl);
    const auto bar = [&](const char* id) { return kit.t.main_window().frame()->find(id); };
    // Reads through the optional without a check, so the playhead must be drawn whenever this is
    // called.
    const auto playhead_x = [&] { return probe("playhead")->full.origin.x; };
    const float ruler_y = tl->full.origin.y + 12;
    kit.t.mouse_down({x_at(2.0), ruler_y});
    ASSERT_TRUE(timeline_of(vexel()).scrubbing);
    // One scrub step is taken before the node is remembered, so the comparison below is between
    // two steps of the same scrub and not between a resting frame and a scrubbing one.
    kit.t.mouse_move({x_at(3.0), ruler_y}, gui::MouseButton::Left);
    const gui::ElementNode* kept = bar("clip-c1");
    ASSERT_NE(kept, nullptr);
    const float before = playhead_x();
    // Each step of the scrub moves the playhead and draws the lanes from the last frame's tree.
    kit.t.mouse_move({x_at(4.0), ruler_y}, gui::MouseButton::Left);
    // Compares addresses, not contents: the same node object must be in the new frame. A tree
    // rebuilt with equal contents would fail here.
    EXPECT_EQ(bar("clip-c1"), kept) << "the lanes were built again for a scrub step";
    // One second further at 100 px per second is 100 px. This shows that the playhead moved
    // although the lanes were kept.
    EXPECT_NEAR(playhead_x() - before, 100.0f, 1.0f);
    // What the lanes show still comes: a clip selected during the scrub is drawn selected.
    act([](app::Vexel& v) { selection_of(v).selected_clip = "c2"; });
    // Guards against keeping too much: a change that the lanes do show must rebuild them even
    // while the scrub is still held.
    EXPECT_EQ(bar("clip-c2")->style.border_widths.left, 2.0f);
    kit.t.mouse_up({x_at(4.0), ruler_y});
    EXPECT_FALSE(timeline_of(vexel()).scrubbing);
}

TEST_F(ToolbarWindow, ClipToolsByModeWithTheirReasons) {
    open(two_clips());
    act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Simple; });
    EXPECT_TRUE(probe("tl-split"));
    EXPECT_TRUE(probe("tl-delete"));
    EXPECT_FALSE(probe("tl-split-audio"));
    EXPECT_FALSE(probe("tl-crop"));
    EXPECT_LT(probe("tl-split")->full.origin.x, probe("tl-delete")->full.origin.x);
    act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; });
    for (const char* id : {"tl-split-audio", "tl-sync-audio", "tl-freeze", "tl-reverse", "tl-mirror", "tl-rotate"})
        EXPECT_TRUE(probe(id)) << id;
    // Nothing selected: Delete is dimmed and says why; a click does nothing.
    const auto reason = app::tool_unavailable_reason(vexel(), 1);
    // Must stop the test when empty, as the reason is read from the optional on the next line.
    ASSERT_TRUE(reason);
    // A dimmed tool keeps its usual tooltip and adds the reason in brackets. With a clip selected,
    // the same button later shows the plain text alone.
    EXPECT_TRUE(tip_reads("tl-delete", "Delete the selected clips (Backspace) (not now: " + *reason + ")"));
    click_probe("tl-delete");
    EXPECT_EQ(project_of(vexel()).clips.size(), 2u);
    // The crop button is lit only while the crop tool is open, with or without a selection.
    const auto crop_fill = [&] {
        // The colour is taken 2 px in from the button's corner, where the fill shows and the icon
        // should not reach.
        const gui::Bounds b = kit.t.main_window().bounds_of("tl-crop").value();
        const gui::BgraImage shot = kit.t.snapshot();
        return shot.pixel(static_cast<std::uint32_t>(b.origin.x + 2), static_cast<std::uint32_t>(b.origin.y + 2));
    };
    // The baseline has neither tool nor selection. Both later colours are compared with it, so a
    // button that went dark again on selecting a clip would be caught.
    const auto plain = crop_fill();
    act([](app::Vexel& v) { frame_of(v).active_tool = 13; });
    EXPECT_NE(crop_fill(), plain);
    act([](app::Vexel& v) { selection_of(v).selected_clip = "c1"; });
    EXPECT_NE(crop_fill(), plain);
    EXPECT_TRUE(tip_reads("tl-delete", "Delete the selected clips (Backspace)"));
    click_probe("tl-delete");
    EXPECT_FALSE(project_of(vexel()).clips.contains("c1"));
}

// A recorder whose level and time the test sets by hand. Its stop() always returns an error, whose
// text can then be looked for in the status line.
struct FakeRecorder final : app::AudioRecorder {
    float level = 0.0f;
    double seconds = 0.0;
    float meter_level() const override { return level; }
    double recorded_seconds() const override { return seconds; }
    std::expected<app::RecordedTake, std::string> stop() override { return std::unexpected(std::string("stopped")); }
};

TEST_F(ToolbarWindow, VoiceOverButtonFaces) {
    open(two_clips());
    auto idle = probe("tl-mic");
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(idle->full.size.width, 34.0f);
    EXPECT_FLOAT_EQ(idle->full.size.height, 34.0f);
    EXPECT_FALSE(probe("tl-mic-level"));
    // A borrowed pointer: the voice-over state owns the recorder. It must not be used after the
    // click that stops the take, since the recorder is gone by then.
    FakeRecorder* rec = nullptr;
    struct Case {
        float level;
        double seconds;
        float dot;
        const char* time;
    };
    // The dot grows from 8 to 14 px with the level, so 0.5 gives 8 + 6 × 0.5 = 11, and a level
    // above 1 counts as 1. The time is rounded to the nearest second: 0.4 s reads 00:00, and 59.5
    // s already reads 01:00.
    for (const Case& c : {Case{0.0f, 0.4, 8.0f, "00:00"}, Case{1.0f, 59.5, 14.0f, "01:00"},
                          Case{3.0f, 61.0, 14.0f, "01:01"}, Case{0.5f, 1.0, 11.0f, "00:01"}}) {
        act([&](app::Vexel& v) {
            // The recorder is put in on the first round only. Later rounds change the numbers of
            // that same one, as they would change during a running take.
            if (!voiceover_of(v).recorder) {
                auto r = std::make_unique<FakeRecorder>();
                rec = r.get();
                voiceover_of(v).recorder = std::move(r);
            }
            rec->level = c.level;
            rec->seconds = c.seconds;
        });
        const auto dot = probe("tl-mic-level");
        ASSERT_TRUE(dot);
        EXPECT_FLOAT_EQ(dot->full.size.width, c.dot) << c.level;
        EXPECT_TRUE(shows(c.time)) << c.seconds;
        EXPECT_TRUE(shows("Stop"));
    }
    EXPECT_GT(probe("tl-mic")->full.size.width, 34.0f);
    // A click on the pill stops the take through the same call that starts one.
    click_probe("tl-mic");
    // The recorder is dropped even though stop() failed. The error text becomes the status, and
    // the button goes back to its idle face.
    EXPECT_FALSE(voiceover_of(vexel()).recorder);
    EXPECT_EQ(status_of(vexel()).text, "stopped");
    EXPECT_FALSE(probe("tl-mic-level"));
}

TEST_F(ToolbarWindow, CompoundBarNamesTheOpenLevelsAndLeadsBack) {
    open(two_clips());
    EXPECT_FALSE(probe("compound-bar"));
    const float toolbar_top = probe("tl-magnet")->full.origin.y;
    act([](app::Vexel& v) {
        // The bar gets its text from the project's extra data, where "k1" leads to an object with
        // a name. The open level itself carries just the id, so both have to be set for "Inside
        // Intro" to appear.
        core::JsonObject compounds;
        compounds.set("k1", core::JsonValue(core::JsonObject{{"name", core::JsonValue("Intro")}}));
        project_of(v).extra.set("compounds", core::JsonValue(std::move(compounds)));
        edit_of(v).open_compounds.push_back(app::OpenCompound{project_of(v), "k1", {}, 0.0});
    });
    ASSERT_TRUE(probe("compound-bar"));
    EXPECT_TRUE(shows("Inside Intro"));
    EXPECT_GT(probe("tl-magnet")->full.origin.y, toolbar_top - 1.0f);
    click_probe("compound-back");
    // Going back takes away the one open level, and with an empty list the bar is not drawn at
    // all.
    EXPECT_TRUE(edit_of(vexel()).open_compounds.empty());
    EXPECT_FALSE(probe("compound-bar"));
}

// ----- overlays -----

// A video track above an audio track, both holding a clip of one tone file with real peaks.
core::Project sound_project() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 4.0));
    p.assets.emplace("s", asset("s", AssetKind::Audio, 4.0));
    put(p, media("loud", "v1", 0.0, 2.0, "v"));
    // Starts at 2.2 s, so a gap of 0.2 s, or 20 px, keeps it apart from the clip that ends at 2.0
    // s. The golden picture then shows the two waveforms separately.
    core::MediaClip muted = media("muted", "v1", 2.2, 1.5, "v");
    muted.audio_muted = true;
    put(p, muted);
    core::MediaClip rev = media("rev", "a1", 0.0, 2.0, "s");
    // With a tone that rises over time, a reversed clip falls from left to right, so a mistake in
    // direction is plain in the picture.
    rev.reversed = true;
    put(p, rev);
    core::MediaClip keyed = media("keyed", "a1", 2.2, 1.5, "s");
    // Keyframe times count from the clip's own start: the volume goes from 1.5 at its first moment
    // to 0 at 1.5 s, which is its end. The picture thus covers raised and silenced peaks in one
    // clip.
    keyed.keyframes.emplace();
    (*keyed.keyframes)["volume"] = {core::Keyframe{0.0, 1.5, {}}, core::Keyframe{1.5, 0.0, {}}};
    put(p, keyed);
    return p;
}

TEST_F(ToolbarWindow, WaveformsMatchTheirGoldenPicture) {
    // A tone that rises over 4 s: the peaks grow from left to right.
    const auto file = testsupport::make_media(
        "rising_tone.wav", {"-f", "lavfi", "-i", "aevalsrc=0.9*(t/4)*sin(2*PI*300*t):s=8000:d=4", "-ac", "1"});
    // At 20 peaks per second the 4 s tone gives about 80 values.
    const auto peaks = media::compute_waveform(file, 20);
    ASSERT_TRUE(peaks);
    open(sound_project(), {700, 1000});
    act([&](app::Vexel& v) {
        // Both assets point to one shared, constant array, so the clips on the two tracks differ
        // by their own settings and not by their sound.
        auto shared = std::make_shared<const std::vector<float>>(*peaks);
        timeline_of(v).waveforms["v"] = shared;
        timeline_of(v).waveforms["s"] = shared;
    });
    act([](app::Vexel&) {});  // the body's bounds settle after the first paint
    const auto body = timeline_of(vexel()).bounds;
    const gui::BgraImage shot = kit.t.snapshot();
    const gui::BgraImage lanes = crop(shot, static_cast<std::uint32_t>(body.origin.x + 206),
                                      static_cast<std::uint32_t>(body.origin.y + 24), 440, 110);
    const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / "timeline_waveforms.png";
    // With this variable set, the fresh picture replaces the golden one and is then compared with
    // itself, so the run passes whatever it shows. Look at the new picture before keeping it.
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(gui::write_png(lanes, reference).has_value());
    }
    const auto verdict = gui::images_match(lanes, reference, 8, 0.002);
    if (!verdict) {
        // Written only on a mismatch, for comparing by eye. A failed write is ignored because the
        // test fails anyway.
        const auto actual = std::filesystem::path(testing::TempDir()) / "timeline_waveforms_actual.png";
        (void)gui::write_png(lanes, actual);
        ADD_FAILURE() << verdict.error() << " This run's picture: " << actual;
    }
}

TEST(WaveformPath, ColumnsFollowVolumeReverseAndVisiblePart) {
    app::CurveCanvasInput in;
    in.peaks = std::make_shared<const std::vector<float>>(
        std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
    // Chosen for the reversed case: its first column reads the source at 0.45 s, and 0.45 × 20 = 9
    // is the index of the last peak.
    in.duration = 0.45;
    in.pixels_per_second = 60.0f;  // 3 px = 1/20 s: one peak per column
    in.height = 10.0f;
    // The box is 30 px wide, which makes ten columns of 3 px, one for each peak.
    const gui::Bounds box{{100.0f, 0.0f}, {30.0f, 10.0f}};
    // Each column draws a line up to its top and one along it: the column heights are every second line.
    const auto tops = [&](const app::CurveCanvasInput& c) {
        // Turns a path back into column heights. y grows downwards and the box is 10 px high from
        // 0, so a height is 10 - y. A last line without a partner is left out.
        std::vector<float> lines;
        const gui::Path path = app::waveform_path(c, box, {{0, 0}, {1000, 100}});
        for (const auto& cmd : path.commands())
            if (cmd.kind == gui::Path::Command::Kind::Line) lines.push_back(10.0f - cmd.p[0].y);
        std::vector<float> out;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) out.push_back(lines[i]);
        return out;
    };
    const auto plain = tops(in);
    // Stops the test before the fixed indices below could read past the end.
    ASSERT_GE(plain.size(), 10u);
    EXPECT_NEAR(plain[0], 1.0f, 1e-5);  // 0.1 of 10 px
    EXPECT_NEAR(plain[2], 3.0f, 1e-5);
    auto reversed = in;
    reversed.reversed = true;
    EXPECT_NEAR(tops(reversed)[0], 10.0f, 1e-5);  // the start shows the last source moment (peak 1.0)
    auto muted = in;
    muted.gain = 0.0f;
    for (float h : tops(muted)) EXPECT_FLOAT_EQ(h, 1.0f);
    auto loud = in;
    loud.gain = 3.0f;  // counts as 1.5: peaks of 2/3 or more fill the height
    const auto l = tops(loud);
    EXPECT_NEAR(l[6], 10.0f, 1e-5);  // peak 0.7
    EXPECT_NEAR(l[3], 6.0f, 1e-5);   // 1.5 × 0.4
    // Only visible columns: from x 115 on.
    const gui::Path part = app::waveform_path(in, box, {{115.0f, 0.0f}, {100.0f, 100.0f}});
    ASSERT_FALSE(part.empty());
    // 115 is 100 + 5 × 3, the left edge of the sixth column, so the first point falls exactly on
    // the cut.
    EXPECT_FLOAT_EQ(part.commands().front().p[0].x, 115.0f);
    // The box ends at x 130 and the visible part begins at 200, so there is nothing to build.
    EXPECT_TRUE(app::waveform_path(in, box, {{200.0f, 0.0f}, {10.0f, 10.0f}}).empty());
}

TEST(WaveformPath, AWaveformRepaintedUnderAMovingPlayheadIsTheWaveformPaintedWhole) {
    // The canvas builds only the columns a pass paints; a line moving over it, by whole and by
    // fractional pixels, must leave the pixels a whole paint gives.
    app::CurveCanvasInput in;
    std::vector<float> peaks(400);
    // Neighbouring peaks jump about (0, 0.37, 0.74, 0.11), so a column that is shifted or left out
    // changes pixels. The pattern is the same on every run.
    for (std::size_t i = 0; i < peaks.size(); ++i) peaks[i] = static_cast<float>((i * 37) % 100) / 100.0f;
    in.peaks = std::make_shared<const std::vector<float>>(std::move(peaks));
    // 19 s at 20 peaks per second need 380 of the 400 peaks, and 19 × 21.3 = 404.7 px just fits
    // the canvas of 405 px.
    in.duration = 19.0;
    in.pixels_per_second = 21.3f;
    in.height = 36.0f;
    in.fill = gui::with_alpha(gui::white, 0x6E);
    // At scale 1.5 the canvas's left edge of 6.5 px falls on 9.75 device pixels, so partial
    // repaints are also tried where edges do not meet the pixel grid.
    for (const float scale : {1.f, 1.5f}) {
        // Both surfaces live through all the line positions of one scale. This one keeps its last
        // frame and repaints what changed, so an error left by an earlier step would still show in
        // a later one.
        auto partial = gui::WindowSurface::create({420, 60}, scale);
        auto whole = gui::WindowSurface::create({420, 60}, scale);
        ASSERT_TRUE(partial && whole);
        const auto tree = [&](float at) {
            return gui::AnyElement(gui::div()
                                       .size_full()
                                       .relative()
                                       .bg(gui::rgb(0x202428))
                                       .child(gui::div()
                                                  .absolute()
                                                  .left(gui::px(6.5f))
                                                  .top(gui::px(10))
                                                  .w(gui::px(405))
                                                  .h(gui::px(36))
                                                  .child(app::timeline_curve_canvas(in).absolute().inset(gui::px(0))))
                                       .child(gui::div()
                                                  .absolute()
                                                  .left(gui::px(at))
                                                  .top(gui::px(0))
                                                  .w(gui::px(2))
                                                  .h_full()
                                                  .bg(gui::rgb(0xFF4D4D))));
        };
        gui::DrawOptions all;
        all.whole = true;
        // Small and large steps, fractional places, one step back from 300 to 299, and at 410 a
        // line that crosses the canvas's right edge at 411.5.
        for (const float at : {20.f, 23.f, 140.4f, 141.7f, 300.f, 299.f, 410.f}) {
            (void)partial->draw(tree(at));
            (void)whole->draw(tree(at), all);
            const gui::BgraImage a = partial->snapshot(), b = whole->snapshot();
            ASSERT_EQ(a.bytes.size(), b.bytes.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < a.bytes.size(); ++i) differ += a.bytes[i] != b.bytes[i];
            // No tolerance at all: a single differing byte means that a partial repaint left
            // something behind.
            EXPECT_EQ(differ, 0u) << "the line at " << at << ", scale " << scale;
        }
    }
}

TEST_F(ToolbarWindow, VolumeBandPositionsAndGripDrag) {
    // Louder is higher. In a height of 60 px, double volume sits at the top and silence at 51
    // rather than 60, so the band stays inside the clip.
    EXPECT_FLOAT_EQ(app::volume_band_top(1.0, 60.0f), 25.0f);
    EXPECT_FLOAT_EQ(app::volume_band_top(2.0, 60.0f), 0.0f);
    EXPECT_FLOAT_EQ(app::volume_band_top(0.0, 60.0f), 51.0f);
    core::Project p = two_clips();
    // At 100 px per second this clip is 29 px wide and the next one 30, which is the least width
    // that gets a band.
    put(p, media("narrow", "a1", 10.0, 0.29));
    put(p, media("thirty", "a1", 11.0, 0.30));
    open(p);
    EXPECT_FALSE(probe("volume-band-narrow"));
    EXPECT_TRUE(probe("volume-band-thirty"));
    EXPECT_FALSE(probe("volume-line-c1"));  // not selected
    act([](app::Vexel& v) { app::select_only(v, "c1"); });
    const auto grip = probe("volume-line-c1");
    ASSERT_TRUE(grip);
    const auto bar = kit.t.main_window().bounds_of("clip-c1").value();
    EXPECT_NEAR(grip->full.origin.y - bar.origin.y, 25.0f + 2.0f, 1.5f);  // inside the bar's border and padding
    EXPECT_TRUE(tip_reads("volume-line-c1", "Volume 100%: drag up or down"));
    const gui::Point from{grip->full.origin.x + 8, grip->full.origin.y + 4};
    kit.t.drag(from, {from.x, from.y - 3.0f}, 3);
    // 3 px upwards add 0.1, so 30 px stand for a full 100 %. The three moves of the drag make one
    // undo step.
    EXPECT_NEAR(tltest::media_of(project_of(vexel()), "c1").volume, 1.1, 1e-9);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    // A drag that lands within 4 points of 100 % is 100 % exactly.
    const auto again = probe("volume-line-c1").value();
    const gui::Point at{again.full.origin.x + 8, again.full.origin.y + 4};
    // 3.6 px downwards take off 12 points, from 110 % to 98 %. That is within reach of 100 %, so
    // the stored volume is exactly 1.0.
    kit.t.drag(at, {at.x, at.y + 3.6f}, 3);  // 98 %
    EXPECT_DOUBLE_EQ(tltest::media_of(project_of(vexel()), "c1").volume, 1.0);
}

TEST_F(ToolbarWindow, FadeHandlesAndFocusZoomStrip) {
    core::Project p = two_clips();
    core::MediaClip rec = media("r", "v1", 8.0, 4.0);
    core::FocusZoom a;
    a.id = "za";
    a.start = 0.2;
    a.end = 0.22;  // shorter than 6 px
    // The wing would be 60 px wide at 0.6 s, but the clip has only 0.2 s, or 20 px, before this
    // zoom.
    a.zoom_in = 0.6;
    a.zoom_out = 0.6;
    a.w = a.h = 0.5;
    a.automatic = true;
    core::FocusZoom b = a;
    b.id = "zb";
    b.start = 2.0;
    b.end = 3.0;
    b.automatic = false;
    rec.focus_zooms = std::vector{a, b};
    put(p, rec);
    put(p, media("short", "v1", 14.0, 0.42));
    open(p);
    const auto wing = probe("zoom-in-wing-za");
    ASSERT_TRUE(wing);
    EXPECT_FLOAT_EQ(wing->full.size.width, 20.0f);  // held to the clip's start
    const gui::Bounds za = kit.t.main_window().bounds_of("focus-zoom-za").value();
    EXPECT_FLOAT_EQ(za.size.width, 6.0f);
    // The wing after the zoom starts at the end of the bar as drawn, 6 px wide, and not at the 2
    // px that its real length would give.
    EXPECT_FLOAT_EQ(probe("zoom-out-wing-za")->full.origin.x, za.origin.x + 6.0f);
    EXPECT_TRUE(probe("focus-edge-start-zb"));
    // Pressing a zoom bar selects its clip alone and the zoom; moving 3 px or more drags it.
    const auto zb = probe("focus-zoom-zb").value();
    // The bar spans 100 px, so 50 px in is its middle, well away from the edge handles that would
    // resize it instead.
    const gui::Point from{zb.full.origin.x + 50, zb.full.origin.y + 5};
    kit.t.drag(from, {from.x + 50, from.y}, 4);
    EXPECT_EQ(selection_of(vexel()).selected_clip, "r");
    ASSERT_TRUE(selection_of(vexel()).selected_zoom);
    EXPECT_EQ(selection_of(vexel()).selected_zoom->zoom_id, "zb");
    // 50 px are 0.5 s, which takes the start from 2.0 to 2.5. The tolerance of 0.05 s allows for 5
    // px.
    EXPECT_NEAR(tltest::media_of(project_of(vexel()), "r").focus_zooms->at(1).start, 2.5, 0.05);
    // Fade handles: none at 42 px, both at 43 px, at 10 px and w - 22 with no fades.
    act([](app::Vexel& v) { app::select_only(v, "short"); });
    EXPECT_FALSE(probe("fade-in-short"));
    // One pixel wider than before, by setting the length directly: 0.43 s is 43 px.
    act([](app::Vexel& v) { std::get<core::MediaClip>(project_of(v).clips.at("short").variant()).duration = 0.43; });
    const auto in = probe("fade-in-short");
    const auto out = probe("fade-out-short");
    ASSERT_TRUE(in && out);
    EXPECT_NEAR(out->full.origin.x - in->full.origin.x, 9.0f, 0.01f);
}

TEST_F(ToolbarWindow, ZoomToolAndSelectedZoomControls) {
    core::Project p = two_clips();
    core::FocusZoom z;
    z.id = "z1";
    z.start = 0.2;
    z.end = 1.0;
    z.w = z.h = 0.4;  // 2.5×
    std::get<core::MediaClip>(p.clips.at("c1").variant()).focus_zooms = std::vector{z};
    open(p);
    // Set after the window is open, so the tool row first appears with the next change. With
    // nothing selected the row is empty. A selected id must exist in the project, or at() throws.
    host->extra_ = [](app::Vexel& v) {
        if (!selection_of(v).selected_clip) return std::vector<gui::AnyElement>{};
        const core::Clip clip = project_of(v).clips.at(*selection_of(v).selected_clip);
        return app::render_zoom_tool(v, clip);
    };
    act([](app::Vexel& v) { app::select_only(v, "c1"); });
    EXPECT_TRUE(probe("zoom-strength-normal"));
    EXPECT_TRUE(shows("Zoom on a spot"));
    // The clip has a zoom, but none is selected yet, and the amount belongs to the selected one.
    EXPECT_FALSE(probe("zoom-amount"));
    click_probe("zoom-spot");
    EXPECT_TRUE(shows("Drag a box on the preview…"));
    click_probe("zoom-remove");
    EXPECT_TRUE(shows("Zoom on a spot"));
    // Removing leaves the optional itself empty, not a list without entries.
    EXPECT_FALSE(tltest::media_of(project_of(vexel()), "c1").focus_zooms);
    // Puts the same zoom back and selects it by clip id and zoom id together, which brings up the
    // controls for a single zoom.
    act([&](app::Vexel& v) {
        std::get<core::MediaClip>(project_of(v).clips.at("c1").variant()).focus_zooms = std::vector{z};
        selection_of(v).selected_zoom = app::SelectedZoom{"c1", "z1"};
    });
    EXPECT_TRUE(shows("2.50×"));
    EXPECT_FALSE(probe("zoom-follow"));  // no cursor track
    click_probe("zoom-more");
    // One press adds 0.25 to the 2.50 that a box 0.4 wide gives (1 / 0.4).
    EXPECT_TRUE(shows("2.75×"));
    click_probe("zoom-strength-strong");
    EXPECT_DOUBLE_EQ(timeline_of(vexel()).focus.slow_zoom_amount, 1.4);
    click_probe("zoom-delete");
    // Deleting the zoom must clear the selection too, or it would name a zoom that no longer
    // exists.
    EXPECT_FALSE(selection_of(vexel()).selected_zoom);
    EXPECT_FALSE(probe("zoom-amount"));
    // A whole number is written without decimals.
    EXPECT_EQ(app::zoom_amount_text(3.0), "3×");
    EXPECT_EQ(app::zoom_amount_text(1.25), "1.25×");
}

}  // namespace
}  // namespace timeline_toolbar_ui_test
