// The quick tools that hand over to other parts of the editor: Rotate (the quarter turn), Crop (the
// tool gate) and Sync audio (a real line-up of generated sound files on its worker thread).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/appearance.hpp"
#include "app/vexel/quick_tools.hpp"
#include "app/vexel/sync_audio.hpp"
#include "app/vexel/tool_gate.hpp"
#include "app/vexel/undo.hpp"
#include "app/vexel/vexel.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"

namespace quick_tools_test {
namespace {

using namespace opstest;
using opstest::media;

// A 9:16 project: a 16:9 video v1 fitted on the main track, a photo, a music clip and a title.
core::Project turn_fixture() {
    core::Project p = empty_project();
    // The third argument locks `lk`, the track that holds `lock1`. The rotate test relies on it to
    // show that a locked clip is left alone while the rest of the selection turns.
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video), track("lk", TrackKind::Video, true),
                track("a1", TrackKind::Audio)};
    core::Asset wide = asset("v", AssetKind::Video, 20.0);
    wide.width = 1920;
    wide.height = 1080;
    p.assets.emplace("v", wide);
    core::Asset photo = asset("img", AssetKind::Image, 0.0, false);
    photo.width = 1000;
    photo.height = 1000;
    p.assets.emplace("img", photo);
    // The closing `false` gives an asset without sound. `q1` uses it to reach the Volume refusal
    // for a video that is silent, which differs from the one for a title.
    p.assets.emplace("quiet", asset("quiet", AssetKind::Video, 20.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0));
    put(p, media("v1", "main", 0.0, 4.0));
    put(p, media("p1", "main", 4.0, 2.0, "img"));
    put(p, media("q1", "main", 6.0, 2.0, "quiet"));
    put(p, media("lock1", "lk", 0.0, 2.0));
    put(p, media("m1", "a1", 0.0, 3.0, "snd"));
    put(p, text("title", "t1", 0.0, 2.0));
    return p;
}

// Builds a bare model with no app or window, so tool calls on it are checked directly after they
// return. `primary` becomes the selected clip and `rest` the additional selection.
app::Vexel view(core::Project p, std::optional<std::string> primary, std::vector<std::string> rest = {}) {
    app::Vexel v = app::Vexel::for_tests(std::move(p), {});
    v.selection.selected_clip = std::move(primary);
    v.selection.also_selected = std::move(rest);
    return v;
}

const core::MediaClip& clip(const app::Vexel& v, const std::string& id) { return media_of(v.project, id); }

TEST(QuickToolRotate, FourTurnsComeBackAndAFittedPictureStaysFitted) {
    app::Vexel v = view(turn_fixture(), "v1");
    // Works on a copy of the clip that is already turned to 90 degrees, so the expected scale is
    // known before the first turn and `v` itself stays untouched.
    const double fitted_turned = app::quarter_turn_fit_scale(v.project, [&] {
        core::MediaClip m = clip(v, "v1");
        m.transform.rotation = 90.0;
        return m;
    }());
    // In a 1080x1920 frame the fitted picture is 1080 wide and 607.5 high. Turned, it is 607.5
    // wide, so it can grow by 1080 / 607.5, about 1.78, before it touches the sides.
    ASSERT_GT(fitted_turned, 1.5);  // a wide picture turned upright fills more of a tall frame
    // Angles wrap into -180 up to but not including 180: 90 + 90 is stored as -180, and the next
    // turn gives -90. The last turn must land on exactly 0, not 360.
    const double expected[] = {90.0, -180.0, -90.0, 0.0};
    for (std::size_t i = 0; i < 4; ++i) {
        app::run_quick_tool(v, 7);
        EXPECT_EQ(clip(v, "v1").transform.rotation, expected[i]) << i;
        // Even steps leave the picture on its side (90, -180 + 270), where the turned fit applies;
        // odd steps bring it back to its first proportions and so to scale 1.
        EXPECT_NEAR(clip(v, "v1").transform.scale, i % 2 == 0 ? fitted_turned : 1.0, 1e-9) << i;
        EXPECT_EQ(v.history.undo.size(), i + 1);
    }

    // A size set by hand stays; the locked clip does not turn and the notice says why.
    app::Vexel hand = view(turn_fixture(), "v1", {"lock1"});
    // Written straight into the project, so no undo step is made. 0.8 is not the fitted scale of
    // 1, and that difference is what keeps the turn from refitting the clip.
    hand.project.clips.at("v1").get_if<core::MediaClip>()->transform.scale = 0.8;
    app::rotate_selected(hand);
    EXPECT_EQ(clip(hand, "v1").transform.rotation, 90.0);
    EXPECT_EQ(clip(hand, "v1").transform.scale, 0.8);
    EXPECT_EQ(clip(hand, "lock1").transform.rotation, 0.0);
    EXPECT_EQ(hand.edit.pending_notice, std::string(app::locked_track_notice));

    // A filling clip keeps filling: its scale and scale keys grow by one factor.
    app::Vexel fill = view(turn_fixture(), "v1");
    app::edit_with_undo_fill_frame(fill, true);
    core::MediaClip& m = *fill.project.clips.at("v1").get_if<core::MediaClip>();
    // `m` refers into the project that the turn is about to change, so the old scale has to be
    // copied out first.
    const double before = m.transform.scale;
    // The map is optional and must exist before the next line dereferences it.
    m.keyframes = core::KeyframesMap{};
    (*m.keyframes)["scale"] = {core::Keyframe{0.0, before}, core::Keyframe{1.0, before * 1.25}};
    app::rotate_selected(fill);
    const core::MediaClip& after = clip(fill, "v1");
    const double factor = after.transform.scale / before;
    // With a factor of 1 the key check below would also pass for keys that were never touched.
    EXPECT_NE(factor, 1.0);
    EXPECT_NEAR(after.keyframes->at("scale")[1].v, before * 1.25 * factor, 1e-9);
}

TEST(QuickToolCrop, OpensTheCropToolOrSaysWhyNot) {
    app::Vexel v = view(turn_fixture(), "v1");
    // An offer is put in place beforehand so that the check below can show that opening the tool
    // clears it.
    v.edit.framing_offer = app::FramingOffer{};
    app::run_quick_tool(v, 8);
    EXPECT_EQ(v.frame.active_tool, std::optional<std::uint8_t>(13));
    EXPECT_FALSE(v.edit.framing_offer.has_value());
    EXPECT_TRUE(v.status.text.empty());
    app::open_tool(v, app::Tool::Crop);  // the same tool again closes it
    EXPECT_FALSE(v.frame.active_tool.has_value());

    struct Row {
        std::optional<std::string> primary;
        app::Tool tool;
        const char* status;  // "" when the tool opens
    };
    const Row rows[] = {
        {std::nullopt, app::Tool::Crop, "Click a clip on the timeline first."},
        {"p1", app::Tool::Speed, "Photos have no speed. Try Zoom or Animate to make a photo move."},
        {"p1", app::Tool::Rewind, "A photo has nothing to play backwards. Click a video or a sound."},
        {"q1", app::Tool::Volume, "This clip has no sound to change."},
        {"title", app::Tool::Volume, "This needs a clip with sound. Click a video or music clip."},
        {"title", app::Tool::Crop, "This tool changes videos and photos, not a title. Click a video or photo on the timeline."},
        {"m1", app::Tool::Filters, "Music has no picture. This tool changes videos and photos: click one on the timeline."},
        {"m1", app::Tool::Volume, ""},
        {"v1", app::Tool::Cursor, "Click a screen recording first (this one has no cursor data)."},
        {"v1", app::Tool::Bubble, "Click the camera bubble first."},
    };
    for (const Row& r : rows) {
        app::Vexel w = view(turn_fixture(), r.primary);
        // Another tool is already open in each row. A refusal must leave 4 in place and only set
        // the status, while a successful opening replaces it with the requested tool.
        w.frame.active_tool = 4;
        app::open_tool(w, r.tool);
        EXPECT_EQ(w.status.text, r.status) << static_cast<int>(r.tool);
        EXPECT_EQ(w.frame.active_tool, r.status[0] == 0 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(r.tool))
                                                        : std::optional<std::uint8_t>(4));
    }
}

// ----- Sync audio -----

std::filesystem::path noise(const std::string& name, int delay_ms) {
    // The fixed seed makes every call generate the same noise, so two files differ only in their
    // delay. That shared sound is what the line-up has to find.
    std::string graph = "anoisesrc=d=4:c=pink:seed=7:r=16000";
    // `adelay` takes milliseconds and puts silence in front, so 500 turns the 4 s of noise into a
    // 4.5 s file, the length `sync_project` states for the recording.
    if (delay_ms > 0) graph += ",adelay=" + std::to_string(delay_ms);
    return testsupport::make_media(name, {"-f", "lavfi", "-i", graph, "-ac", "1", "-c:a", "pcm_s16le"});
}

struct SyncRun {
    // Must stay declared before `view`: members are initialised in this order, and the view is
    // created from `t.app()`.
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit SyncRun(core::Project p) : view(app::new_test_vexel(t.app(), std::move(p), {})) {}
    void act(const std::function<void(app::Vexel&)>& f) {
        view.update(t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            f(v);
            cx.notify();
        });
        // Runs the work that the update and its notify queued, so callers can read the state right
        // after `act`.
        t.run_until_parked();
    }
    const app::Vexel& v() { return view.read(t.app()); }
    // Runs the UI until the line-up has reported.
    void wait() {
        auto& fg = *t.app().foreground().state();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            t.run_until_parked();
            // Checked after the queue has been drained, because the worker's result reaches the
            // view through the UI side.
            if (!app::sync_listening(v())) return;
            // A failed ASSERT returns from `wait` only; the calling test goes on to its own
            // checks.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the line-up never reported";
            // The lock lives for one pass of the loop and is released before `run_until_parked`
            // runs again.
            std::unique_lock lock(fg.mutex);
            // The predicate is tested before sleeping, so work queued since the drain is not
            // missed. The 50 ms limit brings the loop back to the deadline check even if nothing
            // is ever queued.
            fg.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return !fg.queue.empty(); });
        }
    }
};

// Two sound clips: the reference (starting earlier) and a recording of the same noise that begins
// `late` seconds after the reference's.
core::Project sync_project(const std::filesystem::path& reference, const std::filesystem::path& recording,
                           double recording_start) {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video), track("a1", TrackKind::Audio), track("a2", TrackKind::Audio)};
    core::Asset a = asset("ref", AssetKind::Audio, 4.0);
    a.src = reference.string();
    p.assets.emplace("ref", a);
    core::Asset b = asset("rec", AssetKind::Audio, 4.5);
    b.src = recording.string();
    p.assets.emplace("rec", b);
    // The reference starts at 2.0 s, and a measured offset counts from there: the recording's new
    // start is 2.0 plus the offset.
    put(p, media("r1", "a1", 2.0, 4.0, "ref"));
    put(p, media("r2", "a2", recording_start, 4.0, "rec"));
    return p;
}

TEST(QuickToolSync, LinesTheRecordingUpByItsSound) {
    // The recording holds half a second of silence before the noise, so it must start 0.5 s before
    // the reference: 1.5 s.
    SyncRun run(sync_project(noise("sync_noise.wav", 0), noise("sync_noise_late.wav", 500), 5.0));
    run.act([](app::Vexel& v) {
        // The recording is the primary clip here and the reference the additional one. The clip
        // that starts later is the one that moves, from 5.0 to 1.5, which the status reports as
        // 3.50 s earlier.
        v.selection.selected_clip = "r2";
        v.selection.also_selected = {"r1"};
        app::run_quick_tool(v, 3);
    });
    EXPECT_EQ(run.v().status.text, "Listening to both sounds to line them up…");
    // A second start while listening is refused.
    run.act([](app::Vexel& v) { app::run_quick_tool(v, 3); });
    EXPECT_EQ(run.v().status.text, "Sync audio: already listening.");
    run.wait();
    EXPECT_EQ(run.v().status.text, "Lined up: the recording moved 3.50 s earlier. Undo puts it back.");
    EXPECT_NEAR(start_of(run.v().project, "r2"), 1.5, 1e-9);
    EXPECT_EQ(start_of(run.v().project, "r1"), 2.0);
    // One step in all: the finished line-up adds it, and the refused second start adds none.
    EXPECT_EQ(run.v().history.undo.size(), 1u);
    run.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(start_of(run.v().project, "r2"), 5.0);
}

TEST(QuickToolSync, RefusalsAndResults) {
    // A sound shorter than a quarter second gives no match.
    {
        // The project still states 4.5 s for this recording; only the file itself is 0.2 s long.
        SyncRun run(sync_project(noise("sync_noise.wav", 0), testsupport::tone_file(0.2), 5.0));
        run.act([](app::Vexel& v) {
            v.selection.selected_clip = "r1";
            v.selection.also_selected = {"r2"};
            app::sync_audio(v);
        });
        run.wait();
        EXPECT_EQ(run.v().status.text,
                  "Couldn't find the same sound in both clips. They need to have recorded the same thing at the same time.");
        EXPECT_EQ(run.v().history.undo.size(), 0u);
    }
    // A file that is not there.
    {
        core::Project p = sync_project(noise("sync_noise.wav", 0), "/nonexistent/late.wav", 5.0);
        app::Vexel v = view(p, "r1", {"r2"});
        // The missing file is reported before the call returns, so this case needs neither an app
        // nor a wait.
        app::sync_audio(v);
        EXPECT_EQ(v.status.text, "Sync audio: one of the files can't be found.");
    }
    // The result path, on the clips as they stand when it arrives.
    struct Row {
        const char* name;
        // Edits the project between the start of listening and the arrival of the result; null
        // means that nothing changed.
        std::function<void(core::Project&)> meanwhile;
        double offset;
        const char* status;
        double r2_start;
    };
    // With the reference at 2.0, an offset of -2.3 would give a start of -0.3 and is refused.
    // 3.0004 gives 5.0004, close enough to 5.0 to count as in sync, and 4.0 gives 6.0, a move of
    // 1.00 s.
    const Row rows[] = {
        {"moved meanwhile", [](core::Project& p) { p.clips.at("r2").common().start = 5.5; }, -0.5,
         "Sync audio: the clips changed while listening. Try again.", 5.5},
        {"before the timeline", nullptr, -2.3,
         "Sync audio: the recording would have to start 0.3 s before the timeline begins. Move both clips later first.",
         5.0},
        {"already there", nullptr, 3.0004, "Already in sync.", 5.0},
        {"locked", [](core::Project& p) { p.tracks[2].locked = true; }, 1.0,
         "Sync audio: the recording is on a locked track. Unlock it first.", 5.0},
        {"later", nullptr, 4.0, "Lined up: the recording moved 1.00 s later. Undo puts it back.", 6.0},
    };
    for (const Row& r : rows) {
        core::Project p = sync_project("/a.wav", "/b.wav", 5.0);
        app::Vexel v = view(p, "r1", {"r2"});
        // Both sources are captured before `meanwhile` runs. The outcome compares them with the
        // clips as they are now, which is how the move to 5.5 is noticed.
        const auto ref = app::clip_sound_source(v, "r1");
        const auto rec = app::clip_sound_source(v, "r2");
        ASSERT_TRUE(ref && rec);
        // Calling an empty `std::function` throws, so rows without an edit skip it.
        if (r.meanwhile) r.meanwhile(v.project);
        app::on_sync_outcome(v, *ref, *rec, {std::nullopt, r.offset, 12.0f});
        EXPECT_EQ(v.status.text, r.status) << r.name;
        EXPECT_NEAR(start_of(v.project, "r2"), r.r2_start, 1e-9) << r.name;
    }
    // A weak match and a read failure.
    app::Vexel v = view(sync_project("/a.wav", "/b.wav", 5.0), "r1", {"r2"});
    const auto ref = app::clip_sound_source(v, "r1");
    const auto rec = app::clip_sound_source(v, "r2");
    // The offset alone would move the recording to 3.0, so it is the score that stops it: 7.9 is
    // too weak, while the 12.0 used in the rows above is accepted.
    app::on_sync_outcome(v, *ref, *rec, {std::nullopt, 1.0, 7.9f});
    EXPECT_EQ(v.status.text,
              "Couldn't find the same sound in both clips. They need to have recorded the same thing at the same time.");
    // With an error set, its text is shown after a fixed lead-in and no match is attempted.
    app::on_sync_outcome(v, *ref, *rec, {std::string("Invalid data found when processing input"), std::nullopt, 0.0f});
    EXPECT_EQ(v.status.text, "Couldn't read the sound: Invalid data found when processing input");
    EXPECT_EQ(v.history.undo.size(), 0u);
}

}  // namespace
}  // namespace quick_tools_test
