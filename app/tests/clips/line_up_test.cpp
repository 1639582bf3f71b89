// Lining two clips up by their sound: the refusals, the answer applied (or refused) on a headless view,
// and the "sync-audio" thread on an ffmpeg-made pair whose sounds are 0.75 s apart, with the slot freed
// by every ending of the thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/thread_testing.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/clips/line_up.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/library_words.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace line_up_test {
namespace {

namespace fs = std::filesystem;

// Seconds into the reference at which the recording's sound begins. It must equal the atrim start
// in recording_file().
constexpr double kOffset = 0.75;

// The same white noise twice: under a small video, and as a sound file that starts 0.75 s into it.
fs::path reference_file() {
    // The noise source has the same seed, rate and amplitude as in recording_file(), so the
    // samples agree. PCM stores them without lossy compression, which lets the test expect an
    // offset exact to one sample.
    return testsupport::make_media("lineup-reference.mkv", {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=10:d=3", "-f",
                                                            "lavfi", "-i", "anoisesrc=d=3:c=white:r=48000:a=0.5:seed=7",
                                                            "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest"});
}
fs::path recording_file() {
    // atrim keeps the original timestamps, so asetpts restarts them at zero. What remains is 2.25
    // s of sound, enough for the 2-second clips made below.
    return testsupport::make_media("lineup-recording.wav",
                                   {"-f", "lavfi", "-i", "anoisesrc=d=3:c=white:r=48000:a=0.5:seed=7", "-af",
                                    "atrim=start=0.75,asetpts=PTS-STARTPTS", "-c:a", "pcm_s16le"});
}

// The duration is 3 s whatever the file holds. The sound flag is set by hand too, so a case can
// have an asset without sound whose file exists.
core::Asset asset(std::string id, core::AssetKind kind, fs::path src, bool sound = true) {
    core::Asset a;
    a.id = std::move(id);
    a.name = a.id;
    a.kind = kind;
    a.duration = 3.0;
    a.has_audio = sound;
    a.src = src.string();
    return a;
}

core::MediaClip clip(std::string id, std::string asset_id, std::string track, double start) {
    core::MediaClip c;
    c.id = std::move(id);
    c.asset_id = std::move(asset_id);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = 2.0;
    return c;
}

// Video "cam" at 10 s on "Video 1", its sound "mic" at 3 s on "Audio 1" (linked to "mic-2" on a second
// audio track), a photo and a title; "cam" and "mic" selected.
core::Project project(const fs::path& cam, const fs::path& mic) {
    core::Project p = core::new_project("Sync");
    p.settings.magnetic = false;
    core::Track extra;
    extra.id = "a2";
    extra.name = "Audio 2";
    extra.kind = core::TrackKind::Audio;
    // Appended last on purpose: the locked-track case reaches this track through tracks.back().
    p.tracks.push_back(extra);
    p.assets.emplace("cam", asset("cam", core::AssetKind::Video, cam));
    p.assets.emplace("mic", asset("mic", core::AssetKind::Audio, mic));
    // The photo borrows the video's path, so the file is there and only the cleared sound flag can
    // cause the refusal.
    p.assets.emplace("pic", asset("pic", core::AssetKind::Image, cam, false));
    p.clips.emplace("cam", core::Clip(clip("cam", "cam", p.tracks[1].id, 10.0)));
    core::MediaClip m = clip("mic", "mic", p.tracks[2].id, 3.0);
    // The shared link id is what ties "mic-2" to "mic"; a successful line-up has to move both by
    // the same amount.
    m.link_id = "L";
    core::MediaClip m2 = clip("mic-2", "mic", "a2", 3.0);
    m2.link_id = "L";
    p.clips.emplace("mic", core::Clip(m));
    p.clips.emplace("mic-2", core::Clip(m2));
    p.clips.emplace("pic", core::Clip(clip("pic", "pic", p.tracks[1].id, 20.0)));
    core::TextClip t;
    t.id = "title";
    t.track_id = p.tracks[0].id;
    t.duration = 1.0;
    p.clips.emplace("title", core::Clip(t));
    return p;
}

void select(app::Vexel& v, std::string primary, std::vector<std::string> rest) {
    selection_of(v).selected_clip = std::move(primary);
    selection_of(v).also_selected = std::move(rest);
}

// at() throws for a clip that is gone, so a case that deletes one must check for it before asking.
double start(const app::Vexel& v, const char* id) { return project_of(v).clips.at(id).start(); }

// Each change is made to p before the view is built from it, so comparing the view's project with
// p at the end shows that the refusal itself altered nothing.
TEST(LineUp, RefusalsSayWhyAndTouchNothing) {
    const fs::path cam = reference_file();
    const fs::path mic = recording_file();
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        std::function<void(core::Project&)> change;
        const char* status;
    };
    const char* two = "Sync audio: select two clips: the video and the recording of the same sound.";
    const char* sound = "Sync audio: both clips need sound to line them up.";
    const char* speed = "Sync audio: a clip that is sped up, slowed or reversed can't be lined up by its sound.";
    // The pointer leads into the project's own clip, so writing through it edits the project in
    // place.
    auto media = [](core::Project& p, const char* id) { return p.clips.at(id).get_if<core::MediaClip>(); };
    // The title is turned down as not being one of two suitable clips, while the photo gets past
    // that check and fails on sound. The order of the checks therefore decides which message
    // appears.
    const Case cases[] = {
        {"one clip", {"cam"}, {}, two},
        {"three clips", {"cam", "mic", "mic-2"}, {}, two},
        {"a video and a title", {"cam", "title"}, {}, two},
        {"a video and a photo", {"cam", "pic"}, {}, sound},
        {"sped up", {"cam", "mic"}, [&](core::Project& p) { media(p, "mic")->speed = 1.5; }, speed},
        {"reversed", {"cam", "mic"}, [&](core::Project& p) { media(p, "cam")->reversed = true; }, speed},
        {"a file gone",
         {"cam", "mic"},
         [](core::Project& p) { p.assets.at("mic").src = "/nowhere/mic.wav"; },
         "Sync audio: one of the files can't be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = project(cam, mic);
        // Cases without a change hold an empty function, and calling one would throw.
        if (c.change) c.change(p);
        app::TestView v = app::TestView(p);
        // The first id becomes the primary selection and the others the additional ones; with one
        // id the second list is empty.
        select(v, c.selected.front(), {c.selected.begin() + 1, c.selected.end()});
        app::run_quick_tool(v, 3);
        EXPECT_EQ(status_of(v).text, c.status);
        // A refusal must not take the slot, or the next attempt would be answered with "already
        // listening".
        EXPECT_FALSE(line_up_of(v).listening);
        EXPECT_EQ(project_of(v), p);
    }
    // While one line-up listens the tool says so, greyed out and when run.
    app::TestView busy = app::TestView(project(cam, mic));
    select(busy, "cam", {"mic"});
    line_up_of(busy).listening = true;
    // The reason for greying out is a bare phrase, while running the tool puts a full sentence in
    // the status, so the two are checked separately.
    EXPECT_EQ(app::tool_unavailable_reason(busy, 3), std::optional<std::string>("already listening"));
    app::sync_audio(busy);
    EXPECT_EQ(status_of(busy).text, "Sync audio: already listening.");
}

// The recording should start at reference start + offset, and the move is that minus its present
// start. The answer is passed in directly, so no thread runs and no sound is read.
TEST(LineUp, TheAnswerMovesTheRecordingAndItsLinkedClipsUnlessSomethingChanged) {
    struct Case {
        const char* what;
        double reference_start, recording_start, offset;
        std::function<void(core::Project&)> meanwhile;
        const char* status;
        double mic_after;  // start of "mic" and "mic-2" afterwards
    };
    // Worked through: 10 + 1.5 - 12 is -0.5, so earlier; 10 + 0.75 - 3 is 7.75, so later; 0 - 2.34
    // lies before zero and is refused; 10 + 1.5004 - 11.5 leaves 0.0004 s, which counts as in
    // sync.
    const Case cases[] = {
        {"half a second earlier",
         10.0,
         12.0,
         1.5,
         {},
         "Lined up: the recording moved 0.50 s earlier. Undo puts it back.",
         11.5},
        {"later", 10.0, 3.0, 0.75, {}, "Lined up: the recording moved 7.75 s later. Undo puts it back.", 10.75},
        {"before the timeline begins",
         0.0,
         3.0,
         -2.34,
         {},
         "Sync audio: the recording would have to start 2.3 s before the timeline begins. Move both clips later first.",
         3.0},
        {"already there", 10.0, 11.5, 1.5004, {}, "Already in sync.", 11.5},
        {"the reference trimmed meanwhile", 10.0, 3.0, 0.75,
         [](core::Project& p) { p.clips.at("cam").get_if<core::MediaClip>()->source_in = 0.5; },
         "Sync audio: the clips changed while listening. Try again.", 3.0},
        {"the recording moved meanwhile", 10.0, 3.0, 0.75,
         [](core::Project& p) { p.clips.at("mic").common().start = 4.0; },
         "Sync audio: the clips changed while listening. Try again.", 4.0},
        {"the recording deleted meanwhile", 10.0, 3.0, 0.75, [](core::Project& p) { p.clips.erase("mic"); },
         "Sync audio: the clips changed while listening. Try again.", 3.0},
        {"a linked clip on a locked track", 10.0, 3.0, 0.75, [](core::Project& p) { p.tracks.back().locked = true; },
         "Sync audio: the recording is on a locked track. Unlock it first.", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These paths need not exist, because applying an answer works from the clips and the
        // offset alone.
        core::Project p = project("/cam.mkv", "/mic.wav");
        p.clips.at("cam").common().start = c.reference_start;
        p.clips.at("mic").common().start = c.recording_start;
        p.clips.at("mic-2").common().start = c.recording_start;
        app::TestView v = app::TestView(p);
        // Both references are taken before the change below, as they would be when listening
        // starts. Comparing them with the clips as they are now is how an outdated answer is
        // noticed.
        const app::SyncClipRef reference = *app::clip_sound_source(v, "cam");
        const app::SyncClipRef recording = *app::clip_sound_source(v, "mic");
        if (c.meanwhile) c.meanwhile(project_of(v));
        app::apply_sync_result(v, reference, recording, c.offset);
        EXPECT_EQ(status_of(v).text, c.status);
        // The expected status also decides the rest: a move records one undo entry, and every
        // other outcome records none.
        const bool moved = std::string_view(c.status).starts_with("Lined up");
        EXPECT_EQ(history_of(v).undo.size(), moved ? 1u : 0u);
        // Moves land on the frame grid (30 a second).
        if (project_of(v).clips.contains("mic")) {
            // For example, 10.75 s is frame 322.5, so the clip can't land there exactly, whereas
            // 11.5 s is frame 345.
            EXPECT_NEAR(start(v, "mic"), c.mic_after, 1.0 / 30.0);
        }
        // Without a move this clip is compared with its own first start, not with mic_after: when
        // "mic" was dragged to 4.0 meanwhile, "mic-2" stayed at 3.0.
        EXPECT_NEAR(start(v, "mic-2"), moved ? c.mic_after : c.recording_start, 1.0 / 30.0);
        EXPECT_DOUBLE_EQ(start(v, "cam"), c.reference_start);
    }
}

// A view inside a running test app, so that what the listening thread posts gets delivered.
// Members are destroyed in reverse order: the view goes before the app, and the folder holding its
// store goes last.
struct Editor {
    shell_test::TempDir dir;
    gui::TestApp t;
    // Optional because the view can only be made in the constructor's body, once the fakes have
    // their store folder.
    std::optional<gui::Entity<app::Vexel>> view;

    explicit Editor(core::Project p) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
    }
    // Once f returns, the UI runs until it has nothing left to do, which may already deliver an
    // answer. Checks on the state right after starting therefore belong inside f.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), *view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    // The cast only lets tests use the non-const accessors; changes go through act(), which also
    // lets the UI react to them.
    app::Vexel& vexel() { return const_cast<app::Vexel&>(vexeltest::read_view(t.app(), *view)); }
    // Runs the UI until the line-up slot is free again; the thread posts from outside.
    void wait_until_free() {
        auto& fg = *t.app().foreground().state();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            t.run_until_parked();
            // Checked after the queue has been run, because the slot is freed on the UI side when
            // the thread's message or its end is handled there.
            if (!line_up_of(vexel()).listening) return;
            // A failed assertion leaves only this function, so the caller's later checks still
            // run.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the line-up never ended";
            std::unique_lock lock(fg.mutex);
            // The condition is tested under the lock, so a post that came in after the queue was
            // drained is seen at once. The 20 ms limit brings the loop back to the deadline even
            // if nothing is ever posted.
            fg.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !fg.queue.empty(); });
        }
    }
};

TEST(LineUp, ListeningFindsTheOffsetOfARealPairAndMovesTheRecording) {
    const fs::path cam = reference_file();
    const fs::path mic = recording_file();
    // The thread's measure itself, to the sample at 8000 a second.
    const app::SyncReply measured = app::sync_offset({cam.string(), mic.string(), 0.0, 0.0, 90.0});
    // The reply has two layers: the outer one carries an error, the inner one is empty when no
    // common sound was found. Both are checked before the offset is read.
    ASSERT_TRUE(measured) << measured.error();
    ASSERT_TRUE(*measured);
    // One sample at that rate is 0.000125 s.
    EXPECT_NEAR((*measured)->offset, kOffset, 1.0 / 8000.0);
    EXPECT_GE((*measured)->score, app::sync_min_score);
    // Listening from an in-point: 0.5 s into the reference the shared sound begins 0.25 s in. The sound
    // reader's seek lands within a few milliseconds of where it was asked to.
    const app::SyncReply later = app::sync_offset({cam.string(), mic.string(), 0.5, 0.0, 90.0});
    ASSERT_TRUE(later && *later);
    EXPECT_NEAR((*later)->offset, kOffset - 0.5, 0.005);

    Editor e(project(cam, mic));
    e.act([](app::Vexel& v) {
        select(v, "mic", {"cam"});  // the video is the reference whatever the order
        app::run_quick_tool(v, 3);
        // Checked inside act(), before the UI runs on and the answer can replace this text.
        EXPECT_EQ(status_of(v).text, app::listening_text);
        EXPECT_TRUE(line_up_of(v).listening);
    });
    e.wait_until_free();
    app::Vexel& v = e.vexel();
    EXPECT_EQ(status_of(v).text, "Lined up: the recording moved 7.75 s later. Undo puts it back.");
    // The video starts at 10 s and the shared sound 0.75 s into it, so the recording belongs at
    // 10.75 s, which is 7.75 s after its old start of 3 s.
    EXPECT_NEAR(start(v, "mic"), 10.0 + kOffset, 1.0 / 30.0);
    EXPECT_NEAR(start(v, "mic-2"), 10.0 + kOffset, 1.0 / 30.0);
    // Two clips moved, but as one entry, so a single undo takes the whole line-up back.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    e.act([](app::Vexel& view) { app::undo(view); });
    EXPECT_DOUBLE_EQ(start(e.vexel(), "mic"), 3.0);
}

// Three endings pass through the thread's channel: an error, a reply without a match, and a sender
// dropped without a reply. The fourth, a thread that never starts, is handled at once by the
// starting call.
TEST(LineUp, EveryEndOfTheThreadFreesTheSlot) {
    shell_test::TempDir dir;
    const fs::path noise = dir.path / "not-sound.wav";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the thread opens it.
    std::ofstream(noise) << "these bytes are no sound file";
    const fs::path blip = testsupport::make_media(
        "lineup-blip.wav", {"-f", "lavfi", "-i", "anoisesrc=d=0.2:c=white:r=48000:seed=3", "-c:a", "pcm_s16le"});
    struct Case {
        const char* what;
        fs::path recording;
        bool silent_worker;
        const char* status_start;
    };
    const Case cases[] = {
        {"a file that is no sound", noise, false, "Couldn't read the sound: "},
        {"a sound under a quarter second", blip, false, "Couldn't find the same sound in both clips."},
        {"a thread that ends without a word", recording_file(), true, "Listening to both sounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e(project(reference_file(), c.recording));
        e.act([&](app::Vexel& v) {
            // This worker returns at once and its sender is destroyed unused. The closed channel
            // is then the only sign that the thread has ended.
            if (c.silent_worker) line_up_of(v).worker = [](app::LineUpRequest, base::Sender<app::SyncReply>) {};
            select(v, "cam", {"mic"});
            app::sync_audio(v);
            ASSERT_TRUE(line_up_of(v).listening);
        });
        e.wait_until_free();
        app::Vexel& v = e.vexel();
        EXPECT_TRUE(status_of(v).text.starts_with(c.status_start)) << status_of(v).text;
        // Something must follow the expected beginning. For the unreadable file that is the
        // reason, which varies too much to be spelled out here.
        EXPECT_GT(status_of(v).text.size(), std::string_view(c.status_start).size());
        // The reason comes from reading the file, so this makes sure no wording of the underlying
        // library reaches the user.
        EXPECT_EQ(testsupport::library_words_in(status_of(v).text, testsupport::library_errors()), "")
            << status_of(v).text;
        EXPECT_TRUE(history_of(v).undo.empty());
        // The slot is free: a new line-up starts.
        e.act([](app::Vexel& view) {
            // A silent worker is enough here, since only the start matters and it ends without
            // decoding anything.
            line_up_of(view).worker = [](app::LineUpRequest, base::Sender<app::SyncReply>) {};
            app::sync_audio(view);
            EXPECT_EQ(status_of(view).text, app::listening_text);
        });
        // The second line-up is also waited for, so the editor isn't torn down while one is still
        // listening.
        e.wait_until_free();
    }
    // A thread the system refuses: nothing listens, and the status says why.
    Editor e(project(reference_file(), recording_file()));
    e.act([](app::Vexel& v) {
        select(v, "cam", {"mic"});
        // Set immediately before the start it is meant for, and by thread name, so that no other
        // thread start uses it up.
        base::fail_next_thread_start_for_tests("sync-audio");
        app::sync_audio(v);
        // No waiting is needed: the failure is known within the call, and the slot must already be
        // free when it returns.
        EXPECT_FALSE(line_up_of(v).listening);
        EXPECT_EQ(status_of(v).text, "Sync audio couldn't start (the computer has too many programs running).");
    });
}

}  // namespace
}  // namespace line_up_test
