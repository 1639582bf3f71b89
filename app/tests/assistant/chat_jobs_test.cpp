// The chat's watch on the jobs its steps start: a job still running says nothing; one that ended says
// how — its own sentence on the status line (a failure or a stop), or the kind's done sentence.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/chat_jobs.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "core/forms/grade.hpp"
#include "core/passes/moments.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_jobs_test {
namespace {

using namespace opstest;
using opstest::media;
using A = core::ChatAction;

// Plays out jobs by hand: no real job runs, and the tests write the state fields that count as
// running, ask for a watch, clear the fields and call the report. The order matters, because a
// watch asked for while nothing runs is dropped for most kinds, and a report made before the end
// adds nothing. What the chat then says comes from the status line, the error or result fields, or
// the clip itself. This fixture gives each test a fresh project with one selected 4-second clip,
// "c1", on one track, so the expected counts and targets are known.
app::TestView view() {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0, true, "talk.mp4"));
    put(p, media("c1", "main", 0.0, 4.0));
    app::TestView v = app::TestView(std::move(p));
    app::select_only(v, "c1");
    return v;
}

// Makes a new flag on each call, so no two job records share one.
std::shared_ptr<std::atomic<bool>> flag() { return std::make_shared<std::atomic<bool>>(false); }

// Each kind: how its job is running, how it ends, and what the chat then says; `sentence` is the
// job's own status line at its end (none: it ended without one).
struct Case {
    const char* what;
    A action;
    // Both write the view's state directly; `end` runs before any status line is set.
    std::function<void(app::Vexel&)> start, end;
    std::optional<std::string> sentence;
    // Compared whole with the chat's second entry, so punctuation and capitals count too.
    std::string said;
};

TEST(ChatJobs, EachJobTheChatStartedEndsWithOneSentence) {
    const auto loudness_on = [](app::Vexel& v) { voice_of(v).loudness_running = true; };
    const auto loudness_off = [](app::Vexel& v) { voice_of(v).loudness_running = false; };
    // Here running means that the optional holds a job, whatever its progress; resetting it is the
    // end.
    const auto reframe_on = [](app::Vexel& v) {
        clip_tools_of(v).reframe_job = app::ReframeJob{flag(), 0.2, {}, std::nullopt};
    };
    const auto reframe_off = [](app::Vexel& v) { clip_tools_of(v).reframe_job.reset(); };
    // Clean-up is counted rather than flagged: one pending wait is running, zero is ended.
    const auto clean_on = [](app::Vexel& v) { voice_waits_of(v).pending = 1; };
    const auto clean_off = [](app::Vexel& v) { voice_waits_of(v).pending = 0; };
    const auto voice_on = [](app::Vexel& v) {
        voice_of(v).job = app::NarrationJob{"p", "/tmp/x.wav", flag(), nullptr};
    };
    const auto voice_off = [](app::Vexel& v) { voice_of(v).job.reset(); };
    // Waiting to search once the listening is over already counts as running. There is no shared
    // "off" partner, since each ending must also leave its own result, a message or a list.
    const auto moments_on = [](app::Vexel& v) { moments_of(v).find_after_listening = true; };
    // An unanswered language question is enough to keep the captions job running.
    const auto captions_on = [](app::Vexel& v) { captions_of(v).listening.language_question = "hi"; };
    // The green screen rows set no running state, yet the watch must still be taken and the first
    // report stay silent. Their outcome shows in the clip's key, the clip's absence or the status
    // line.
    const auto nothing = [](app::Vexel&) {};
    const Case cases[] = {
        {"loudness done", A::Loudness, loudness_on, loudness_off, "Made the loudness of 1 clip even.",
         "Made the loudness of 1 clip even."},
        {"loudness, no sentence", A::Loudness, loudness_on, loudness_off, std::nullopt, "The loudness is even now."},
        {"face following stopped", A::Reframe, reframe_on, reframe_off, "Cancelled. Nothing was changed.",
         "Cancelled. Nothing was changed."},
        {"face following, no sentence", A::Reframe, reframe_on, reframe_off, std::nullopt,
         "Following the speaker's face has ended."},
        {"voice clean-up failed", A::VoiceClean, clean_on, clean_off,
         "Couldn't clean the voice of talk.wav (The voice clean-up model is missing.). It plays as it was recorded.",
         "Couldn't clean the voice of talk.wav (The voice clean-up model is missing.). It plays as it was recorded."},
        {"voice clean-up done", A::VoiceClean, clean_on, clean_off, std::nullopt,
         "The voice is cleaned: the clip plays clean now."},
        {"voice failed", A::Narrate, voice_on,
         [](app::Vexel& v) {
             // The job goes and an error stays, which tells a failure from the plain reset in
             // "voice made". The error is a lower-case fragment, and the chat gives it a capital
             // and a full stop.
             voice_of(v).job.reset();
             voice_of(v).error = "the voice helper stopped";
         },
         std::nullopt, "I couldn't make the voice. The voice helper stopped."},
        {"voice made", A::Narrate, voice_on, voice_off, std::nullopt, "The voice is made and placed at the playhead."},
        {"moments none", A::BestMoments, moments_on,
         [](app::Vexel& v) {
             // This message is already a full sentence, so it follows the chat's opening words
             // unchanged.
             moments_of(v).find_after_listening = false;
             moments_of(v).message = "There's no speech in this video to find moments in.";
         },
         std::nullopt, "I couldn't find any best moments. There's no speech in this video to find moments in."},
        {"moments found", A::BestMoments, moments_on,
         [](app::Vexel& v) {
             // The two entries in the list are where the "2" of the expected sentence comes from.
             moments_of(v).find_after_listening = false;
             moments_of(v).moments = {core::Moment{"a", "A", 0, 20, 8, false},
                                      core::Moment{"b", "B", 20, 40, 6, false}};
         },
         std::nullopt, "Found 2 best moments: tick the ones you want in the window and make them."},
        {"captions failed", A::Captions, captions_on,
         [](app::Vexel& v) {
             // Clearing the question ends the wait; the error left beside it turns the ending into
             // a failure.
             captions_of(v).listening.language_question.reset();
             captions_of(v).caption_error = "couldn't get the speech model (no connection)";
         },
         std::nullopt, "I couldn't make the captions. Couldn't get the speech model (no connection)."},
        {"green screen found", A::GreenScreen, nothing,
         [](app::Vexel& v) { app::edit_with_undo_chroma_key(v, "c1", core::ChromaKey{}); }, std::nullopt,
         "The green is taken out of the clip."},
        {"green screen, none found", A::GreenScreen, nothing, nothing,
         "No green was found at the edges of the picture.", "No green was found at the edges of the picture."},
        {"green screen, clip gone", A::GreenScreen, nothing, [](app::Vexel& v) { project_of(v).clips.erase("c1"); },
         std::nullopt, "The clip was removed before the green could be taken out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each row keeps one row's status, error or watch from deciding the next
        // row's sentence.
        app::TestView v = view();
        c.start(v);
        app::add_assistant_text(v, "Started.");
        app::watch_chat_job(v, c.action);
        ASSERT_TRUE(app::chat_watches_jobs(v));
        app::report_ended_chat_jobs(v);
        EXPECT_EQ(assistant_of(v).chat.entries.size(), 1u) << "a running job says nothing";
        c.end(v);
        // Set after the watch began and the job ended, as a job's closing words would be. Rows
        // without a sentence leave the status alone and must get the kind's own wording.
        if (c.sentence) app::set_status(v, *c.sentence);
        app::report_ended_chat_jobs(v);
        // Stops the row here if nothing was added, since the next check reads the last entry.
        ASSERT_EQ(assistant_of(v).chat.entries.size(), 2u);
        EXPECT_EQ(assistant_of(v).chat.entries.back().text, c.said);
        EXPECT_FALSE(app::chat_watches_jobs(v));
        // The watch is gone by now, so a further report must not repeat the sentence.
        app::report_ended_chat_jobs(v);
        EXPECT_EQ(assistant_of(v).chat.entries.size(), 2u) << "said once";
    }
}

TEST(ChatJobs, AStepThatEndedAtOnceOrStartedNothingIsNotWatched) {
    app::TestView v = view();
    app::add_assistant_text(v, "Done at once.");
    // Nothing is running for any of these kinds, so each call must leave no watch behind. Green
    // screen is not in the list because it is watched without a running state.
    for (A a : {A::Loudness, A::Reframe, A::VoiceClean, A::Narrate, A::BestMoments, A::Captions, A::Export, A::Music})
        app::watch_chat_job(v, a);
    EXPECT_FALSE(app::chat_watches_jobs(v));
    // The same kind started again is watched by its newest start only.
    voice_of(v).loudness_running = true;
    app::add_assistant_text(v, "Measuring.");
    app::watch_chat_job(v, A::Loudness);
    app::add_assistant_text(v, "Measuring again.");
    // Takes the place of the watch made for "Measuring." instead of adding a second one.
    app::watch_chat_job(v, A::Loudness);
    voice_of(v).loudness_running = false;
    app::report_ended_chat_jobs(v);
    // Three texts added by hand plus one ending make 4; two live watches would have made 5.
    ASSERT_EQ(assistant_of(v).chat.entries.size(), 4u);
    EXPECT_EQ(assistant_of(v).chat.entries.back().text, "The loudness is even now.");
}

// A count of one reads in the singular wherever a count is said.
TEST(CountTexts, OneOfAThingIsSingular) {
    // The verb changes with the noun: "1 clip now cuts", but "3 clips now cut".
    EXPECT_EQ(app::cut_to_beats_status(1), "1 clip now cuts on the beat.");
    EXPECT_EQ(app::cut_to_beats_status(3), "3 clips now cut on the beat.");
    app::TestView v = view();
    struct Case {
        core::ChatStep step;
        std::string said;
    };
    // Both steps ask for a place past the end, the third of one clip and the fourth of one track,
    // so the refusal has to state the count.
    const Case cases[] = {
        {{A::Select, 3.0, "clip"}, "There is only 1 clip."},
        {{A::Track, 4.0, "mute"}, "There is only 1 track."},
    };
    for (const Case& c : cases) {
        const app::StepResult r = app::run_chat_step(v, c.step);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.text, c.said);
    }
    // Starts at 4.0, just where "c1" ends, so the two don't overlap. Place 3 is still out of reach
    // with two clips, and the same step now gets the plural.
    put(project_of(v), media("c2", "main", 4.0, 4.0));
    EXPECT_EQ(app::run_chat_step(v, {A::Select, 3.0, "clip"}).text, "There are only 2 clips.");
}

}  // namespace
}  // namespace chat_jobs_test
