// The assistant's step executor and request runner on headless views.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/setting_names.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "core/chat.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/ops/step_targets.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace step_executor_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name
using A = core::ChatAction;

// A text track with a title at 5..7, the main track with a 20 s video cut at 4 (0..4, 4..10) and an
// audio track with a sound clip at 0..4. Portrait, 30 fps.
core::Project base_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    p.assets.emplace("img", asset("img", AssetKind::Image, 0.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 30.0));
    put(p, media("c1", "main", 0.0, 4.0));
    put(p, media("c2", "main", 4.0, 6.0));
    put(p, media("s1", "a1", 0.0, 4.0, "snd"));
    put(p, text("title", "t1", 5.0, 2.0));
    return p;
}

struct View {
    shell_test::TempDir dir;  // the store's parent: no brand.json unless a test writes one
    core::ScopedIdSeed seed{11};
    app::TestView v;
    explicit View(core::Project p = base_project()) : v(make(std::move(p), dir.path)) { playhead_of(v) = 1.0; }
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
};

core::ChatStep step(A a, std::optional<double> v = std::nullopt, std::string s = {}) { return {a, v, std::move(s)}; }

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

inline constexpr const char* shorten_needs_words =
    "I choose the strongest parts by what is said, so I need the words first. Say “add captions”, and then ask me "
    "again.";

// One talking video on the main track with a transcript: 5-second slots of six words, each slot one
// sentence ("word word word word word point."), or one sentence without an end when `run_on`.
core::Project talk_project(double seconds, bool run_on = false) {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, seconds));
    put(p, media("t1", "main", 0.0, seconds, "talk"));
    std::vector<core::TranscriptWord> words;
    for (int slot = 0; slot * 5.0 + 5.0 <= seconds; ++slot)
        for (int w = 0; w < 6; ++w)
            words.push_back({w == 5 && !run_on ? "point." : "word", slot * 5.0 + w * 0.8, slot * 5.0 + w * 0.8 + 0.6});
    core::words_to_json(p, "talk", words, "en");
    return p;
}

// ----- the dispatch table -----

struct Row {
    A action;
    std::optional<double> v;
    std::string s;
    bool done;
    std::string text;  // empty: the step's plan line
};

TEST(StepExecutor, EveryActionIsHandledRefusedOrLeftToTheRunner) {
    const std::string later(app::step_not_here_reply);
    const std::string no_captions = "There are no captions yet. Say “add captions” first.";
    const std::string no_words = "I need the words first. Say “add captions”, and then ask me again.";
    const std::string need_words_to_shorten = shorten_needs_words;
    const std::vector<Row> rows = {
        {A::Split, {}, "", true, ""},
        {A::Delete, {}, "", true, ""},
        {A::TrimStart, {}, "", true, ""},
        {A::TrimEnd, {}, "", true, ""},
        {A::Speed, 2.0, "", true, ""},
        {A::Ramp, {}, "hero", true, ""},
        {A::Rewind, {}, "", true, ""},
        {A::Reverse, {}, "", true, ""},
        {A::Freeze, {}, "", true, ""},
        {A::Volume, 50.0, "", true, ""},
        {A::Mute, {}, "", true, ""},
        {A::FadeIn, {}, "", true, ""},
        {A::FadeOut, 0.5, "", true, ""},
        {A::Captions, {}, "", false, later},
        {A::CaptionStyle, {}, "classic", false, no_captions},
        {A::Silences, {}, "", false, later},
        {A::Fillers, {}, "", false, no_words},
        {A::Loudness, {}, "", false, later},
        {A::Chapters,
         {},
         "",
         false,
         "This video is under 30 seconds. YouTube needs at least 3 chapters of at least 10 seconds each, so it can't "
         "have chapters."},
        {A::Infographic, {}, "flow|record;edit;post", true, "Added a “Flow: A → B → C” infographic with your words"},
        {A::Shorten, 30.0, "", false, need_words_to_shorten},
        {A::Set, 30.0, "contrast", true, ""},
        {A::Flip, {}, "", true, ""},
        {A::Duplicate, {}, "", true, ""},
        {A::Marker, 2.0, "", true, "Put a marker at 2.0 seconds"},
        {A::Steady, {}, "", true, ""},
        {A::AutoColour, {}, "", false, later},
        {A::Remove, {}, "effect", true, ""},
        {A::Fit, {}, "fill", true, ""},
        {A::SplitAt, 6.0, "", true, ""},
        {A::TextStyle, {}, "uppercase", true, ""},
        {A::TextColour, {}, "yellow", true, ""},
        {A::TextAnimation, {}, "pop", true, ""},
        {A::TextAnimationOut, {}, "fade", true, ""},
        {A::CaptionAnimation, {}, "pop", false, no_captions},
        {A::GreenScreen, {}, "", false, later},
        {A::Brand, {}, "", false, "There is no brand kit yet. Set one up from the Home screen (Brand kit) first."},
        {A::FaceBlur, {}, "", false, later},
        {A::BeatCut, {}, "", false, later},
        {A::MakeShort, {}, "", false, later},
        {A::BestMoments, {}, "", false, later},
        {A::Podcast, {}, "", false, later},
        {A::Animate, {}, "size|100|150", true, ""},
        {A::Select, {}, "last", true, ""},
        {A::GoTo, 3.0, "", true, ""},
        {A::ZoomHere, {}, "center", true, ""},
        {A::Shape, {}, "star", true, ""},
        {A::Track, 1.0, "hide", true, ""},
        {A::AddTrack, {}, "audio", true, ""},
        {A::Bleep, {}, "um", false, no_words},
        {A::Templates, {}, "", false, later},
        {A::Text, {}, "Hello", true, ""},
        {A::Transition, {}, "", true, ""},
        {A::TransitionAll, {}, "fade", true, ""},
        {A::Effect, {}, "glitch", true, ""},
        {A::Movement, {}, "zoom-in", true, ""},
        {A::Cinematic, {}, "", true, ""},
        {A::BlurBackground, {}, "", true, ""},
        {A::CutRange, {}, "5-8", true, "Cut out 5 to 8 seconds: 2.0 s from t1 and 3.0 s from main"},
        {A::KeepRange, {}, "0-5", true, "Keep only the first 5 seconds: 2.0 s from t1 and 5.0 s from main"},
        {A::Look, {}, "warm", true, ""},
        {A::Format, {}, "16:9", true, ""},
        {A::Reframe, {}, "", false, later},
        {A::VoiceClean, {}, "", false, later},
        {A::Narrate, {}, "", false, later},
        {A::Music, {}, "", false, later},
        {A::Export, {}, "", false, later},
        {A::Undo, {}, "", false, later},
        {A::Redo, {}, "", false, later},
        {A::Help, {}, "", false, later},
        {A::Unknown, {}, "", false, later},
    };
    ASSERT_EQ(rows.size(), core::chat_action_count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        ASSERT_EQ(static_cast<std::size_t>(row.action), i);
        const core::ChatStep s = step(row.action, row.v, row.s);
        SCOPED_TRACE(std::string(core::chat_action_name(row.action)));
        View view;
        const core::Project before = project_of(view.v);
        const app::StepResult r = app::run_chat_step(view.v, s);
        EXPECT_EQ(r.done, row.done) << r.text;
        EXPECT_EQ(r.text, row.text.empty() ? core::chat_step_plan_text(s) : row.text);
        if (!r.done) {
            EXPECT_EQ(project_of(view.v), before);
        } else if (row.action != A::Select && row.action != A::GoTo && row.action != A::Remove) {
            // Steps carried out change the project, but those that move the view and a take-off of
            // what the clip does not have (the runner reports that one).
            EXPECT_NE(project_of(view.v), before);
        }
    }
}

TEST(StepExecutor, RoutesTheAppFeatureGroupBackAndKeepsUndoRedoForTheRunner) {
    std::size_t handed_back = 0;
    std::size_t runner = 0;
    for (std::size_t i = 0; i < core::chat_action_count; ++i) {
        const app::StepRoute route = app::chat_step_route(static_cast<A>(i));
        handed_back += route == app::StepRoute::HandedBack;
        runner += route == app::StepRoute::Runner;
    }
    EXPECT_EQ(handed_back, 16u);
    EXPECT_EQ(runner, 4u);
    EXPECT_EQ(app::chat_step_route(A::Export), app::StepRoute::HandedBack);
    EXPECT_EQ(app::chat_step_route(A::Undo), app::StepRoute::Runner);
    EXPECT_EQ(app::chat_step_route(A::Split), app::StepRoute::Executor);
}

// ----- choosing and checking the clip -----

TEST(StepExecutor, ChoosesTheClipUnderThePlayheadOnTheLowestUnlockedVideoTrack) {
    const std::string refused(app::pick_clip_reply);
    const struct {
        const char* name;
        std::function<void(core::Project&)> setup;
        double playhead;
        std::optional<std::string> chosen;
    } cases[] = {
        {"over a main-track clip", nullptr, 1.0, "c1"},
        {"exactly at a clip's start", nullptr, 4.0, "c2"},
        {"exactly at the last clip's end", nullptr, 10.0, std::nullopt},
        {"only a sound clip under it", [](core::Project& p) { p.clips.erase("c1"); }, 1.0, std::nullopt},
        {"nothing under it", nullptr, 12.0, std::nullopt},
        {"the video track is locked", [](core::Project& p) { p.tracks[1].locked = true; }, 1.0, std::nullopt},
        {"two video tracks: the lower one",
         [](core::Project& p) {
             p.tracks.insert(p.tracks.begin() + 1, track("ov", TrackKind::Video));
             put(p, media("a_over", "ov", 0.0, 4.0));
         },
         1.0, "c1"},
        {"a locked lower track gives way to the upper",
         [](core::Project& p) {
             p.tracks.insert(p.tracks.begin() + 1, track("ov", TrackKind::Video));
             put(p, media("a_over", "ov", 0.0, 4.0));
             p.tracks[2].locked = true;
         },
         1.0, "a_over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = base_project();
        if (c.setup) c.setup(p);
        View view(std::move(p));
        playhead_of(view.v) = c.playhead;
        const std::optional<std::string> r = app::pick_clip_for_step(view.v);
        if (c.chosen) {
            EXPECT_EQ(r, std::nullopt);
            EXPECT_EQ(selection_of(view.v).selected_clip, c.chosen);
        } else {
            EXPECT_EQ(r, refused);
            EXPECT_EQ(selection_of(view.v).selected_clip, std::nullopt);
        }
    }
    // A selection stands wherever the playhead is.
    View view;
    app::select_only(view.v, "s1");
    playhead_of(view.v) = 8.0;
    EXPECT_EQ(app::pick_clip_for_step(view.v), std::nullopt);
    EXPECT_EQ(selection_of(view.v).selected_clip, "s1");
}

TEST(StepExecutor, SelectionCheckWantsAPictureOrVideoAndThePrimaryDecides) {
    core::Project p = base_project();
    p.tracks.push_back(track("lk", TrackKind::Video, true));
    put(p, media("pic", "main", 10.0, 2.0, "img"));
    put(p, media("locked", "lk", 0.0, 2.0));
    const struct {
        const char* name;
        std::vector<std::string> selection;  // the primary first
        std::optional<std::string> any;      // without need_video
        std::optional<std::string> video;    // with need_video
    } cases[] = {
        {"a video", {"c1"}, std::nullopt, std::nullopt},
        {"a picture", {"pic"}, std::nullopt, std::string(app::needs_video_reply)},
        {"a sound", {"s1"}, std::string(app::needs_picture_reply), std::string(app::needs_video_reply)},
        {"a title", {"title"}, std::string(app::needs_picture_reply), std::string(app::needs_video_reply)},
        {"sound first, then a video",
         {"s1", "c1"},
         std::string(app::needs_picture_reply),
         std::string(app::needs_video_reply)},
        {"a locked clip beside an unlocked primary",
         {"c1", "locked"},
         std::string(app::clip_locked_reply),
         std::string(app::clip_locked_reply)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View view(p);
        app::select_only(view.v, c.selection[0]);
        for (std::size_t i = 1; i < c.selection.size(); ++i)
            selection_of(view.v).also_selected.push_back(c.selection[i]);
        EXPECT_EQ(app::check_selection_for_step(view.v, false), c.any);
        EXPECT_EQ(app::check_selection_for_step(view.v, true), c.video);
    }
}

TEST(StepExecutor, LockedClipsAndTracksRefuseAndLeaveTheProjectAsItWas) {
    core::Project p = base_project();
    p.tracks.push_back(track("lk", TrackKind::Video, true));
    put(p, media("locked", "lk", 0.0, 2.0));
    const struct {
        core::ChatStep step;
        std::string refusal;
    } cases[] = {
        {step(A::Duplicate), std::string(app::clip_locked_reply)},
        {step(A::Flip), std::string(app::clip_locked_reply)},
        {step(A::Look, std::nullopt, "warm"), std::string(app::clip_locked_reply)},
        {step(A::Set, 30.0, "contrast"), std::string(app::clip_locked_reply)},
        {step(A::Remove, std::nullopt, "effect"), std::string(app::clip_locked_reply)},
        {step(A::Animate, std::nullopt, "size|100|150"), std::string(app::clip_locked_reply)},
        {step(A::CutRange, std::nullopt, "1-2"), std::string(app::track_locked_reply)},
        {step(A::KeepRange, std::nullopt, "1-2"), std::string(app::track_locked_reply)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(core::chat_action_name(c.step.a)));
        View view(p);
        app::select_only(view.v, "locked");
        const std::string before = core::project_to_json(project_of(view.v));
        const app::StepResult r = app::run_chat_step(view.v, c.step);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.text, c.refusal);
        EXPECT_EQ(core::project_to_json(project_of(view.v)), before);
        EXPECT_TRUE(history_of(view.v).undo.empty());
    }
    // A split at a time over a clip of a locked main track.
    core::Project q = base_project();
    q.tracks[1].locked = true;
    View view(q);
    EXPECT_EQ(app::run_chat_step(view.v, step(A::SplitAt, 2.0)), app::StepResult::refusal(app::clip_locked_reply));
    EXPECT_EQ(project_of(view.v), q);
}

// ----- numbers -----

TEST(StepExecutor, NumbersAreCheckedBeforeAnyClipIsChosen) {
    const struct {
        core::ChatStep step;
        bool done;
        std::string text;
    } cases[] = {
        {step(A::Speed), false, "Tell me how fast, for example “2x” or “half speed”."},
        {step(A::Speed, 0.09), false, "Speeds from 0.1x to 16x work."},
        {step(A::Speed, 16.5), false, "Speeds from 0.1x to 16x work."},
        {step(A::Speed, nan), false, "Speeds from 0.1x to 16x work."},
        {step(A::Speed, 0.1), true, ""},
        {step(A::Speed, 16.0), true, ""},
        {step(A::Volume), false, "Tell me the volume, for example “50%”."},
        {step(A::Volume, -1.0), false, "Volumes from 0% to 200% work."},
        {step(A::Volume, 200.5), false, "Volumes from 0% to 200% work."},
        {step(A::Volume, nan), false, "Volumes from 0% to 200% work."},
        {step(A::Volume, 200.0), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(core::chat_step_plan_text(c.step));
        View view;
        playhead_of(view.v) = 15.0;  // over nothing: choosing a clip would refuse
        if (c.done) app::select_only(view.v, "c1");
        const app::StepResult r = app::run_chat_step(view.v, c.step);
        EXPECT_EQ(r.done, c.done);
        // A done line says what the clip got: a speed its file cannot reach is held at the fastest it can.
        core::ChatStep got = c.step;
        if (const auto* m = project_of(view.v).clips.at("c1").get_if<core::MediaClip>(); c.done && m != nullptr)
            got.v = c.step.a == A::Speed ? m->speed : m->volume * 100.0;
        EXPECT_EQ(r.text, c.done ? core::chat_step_plan_text(got) : c.text);
        if (!c.done) {
            EXPECT_EQ(selection_of(view.v).selected_clip, std::nullopt);
        }
    }
    View view;
    app::select_only(view.v, "c1");
    ASSERT_TRUE(app::run_chat_step(view.v, step(A::Volume, 0.0)).done);
    EXPECT_EQ(media_of(project_of(view.v), "c1").volume, 0.0);
    EXPECT_FALSE(media_of(project_of(view.v), "c1").audio_muted);
}

// ----- the request runner -----

TEST(StepRunner, ARequestIsOneUndoEntryAndAnUndoStepSplitsIt) {
    View view;
    const core::Project start = project_of(view.v);
    const std::vector<core::ChatStep> three{step(A::Speed, 2.0), step(A::Volume, 50.0), step(A::FadeIn, 0.5)};
    const std::vector<app::StepOutcome> out = app::run_chat_steps(view.v, three);
    ASSERT_EQ(out.size(), 3u);
    for (const app::StepOutcome& o : out) EXPECT_EQ(o.kind, app::StepOutcomeKind::Done) << o.text;
    ASSERT_EQ(history_of(view.v).undo.size(), 1u);
    app::undo(view.v);
    EXPECT_EQ(project_of(view.v), start);

    // speed, volume | undo | mute: the first group is taken back, the mute is a group of its own.
    View split;
    const std::vector<core::ChatStep> steps{step(A::Speed, 2.0), step(A::Volume, 50.0), step(A::Undo), step(A::Mute),
                                            step(A::Help)};
    const std::vector<app::StepOutcome> outs = app::run_chat_steps(split.v, steps);
    ASSERT_EQ(outs.size(), 4u);  // help gives nothing
    EXPECT_EQ(outs[2].kind, app::StepOutcomeKind::Done);
    ASSERT_EQ(history_of(split.v).undo.size(), 1u);
    EXPECT_TRUE(history_of(split.v).redo.empty());
    const core::MediaClip& c1 = media_of(project_of(split.v), "c1");
    EXPECT_TRUE(c1.audio_muted);
    EXPECT_EQ(c1.speed, 1.0);
    app::undo(split.v);
    EXPECT_EQ(project_of(split.v), start);
}

TEST(StepRunner, ARefusedStepLeavesTheSelectionAsItWas) {
    // Nothing selected, the playhead at the second clip's start: the trim picks that clip, then
    // refuses, since the playhead is not inside it.
    View view;
    playhead_of(view.v) = 4.0;
    const std::vector<app::StepOutcome> out = app::run_chat_steps(view.v, std::vector{step(A::TrimEnd)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, app::StepOutcomeKind::Failed);
    EXPECT_EQ(selection_of(view.v).selected_clip, std::nullopt);
    EXPECT_TRUE(selection_of(view.v).also_selected.empty());
}

// The playhead sent past the video's end stays where it was: the trim to the playhead after it is not
// done, so no clip is trimmed where the playhead happened to be. Sent past a clip's end, the trim
// draws the clip's end out to it.
TEST(StepRunner, ATrimAfterAPlayheadMoveThatFailedIsNotDoneAndOnePastTheEndDrawsItOut) {
    View view;
    app::select_only(view.v, "c1");
    const std::vector<app::StepOutcome> stuck =
        app::run_chat_steps(view.v, std::vector{step(A::GoTo, 100.0), step(A::TrimEnd)});
    ASSERT_EQ(stuck.size(), 2u);
    EXPECT_EQ(stuck[0].kind, app::StepOutcomeKind::Failed);
    EXPECT_EQ(stuck[1].kind, app::StepOutcomeKind::Failed);
    EXPECT_EQ(project_of(view.v).clips.at("c1").duration(), 4.0);

    app::select_only(view.v, "title");
    const std::vector<app::StepOutcome> out =
        app::run_chat_steps(view.v, std::vector{step(A::GoTo, 9.0), step(A::TrimEnd)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].kind, app::StepOutcomeKind::Done) << out[1].text;
    EXPECT_NEAR(project_of(view.v).clips.at("title").duration(), 4.0, 1e-9);
}

TEST(StepRunner, StepsThatChangeNothingAreReportedAndAppStepsHandedBack) {
    View view;
    app::select_only(view.v, "c1");
    const std::vector<core::ChatStep> steps{step(A::Remove, std::nullopt, "cinematic"), step(A::Select, {}, "first"),
                                            step(A::Captions), step(A::Redo), step(A::Unknown)};
    const std::vector<app::StepOutcome> out = app::run_chat_steps(view.v, steps);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, app::StepOutcomeKind::Failed);
    EXPECT_EQ(out[0].text, "Nothing changed: that clip has no cinematic look to take off.");
    EXPECT_EQ(out[1].kind, app::StepOutcomeKind::Done);  // select moves the view only
    EXPECT_EQ(out[2].kind, app::StepOutcomeKind::HandedBack);
    EXPECT_EQ(out[3], (app::StepOutcome{app::StepOutcomeKind::Failed, step(A::Redo), "There is nothing to redo."}));
    EXPECT_TRUE(history_of(view.v).undo.empty());
}

// ----- the handlers' own cases -----

struct Case {
    const char* name;
    std::function<void(app::Vexel&)> setup;
    core::ChatStep step;
    bool done;
    std::string text;  // empty: the plan line
    std::function<void(const app::Vexel&)> check;
};

void run_cases(std::span<const Case> cases, core::Project (*make)() = base_project) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view(make());
        if (c.setup) c.setup(view.v);
        const app::StepResult r = app::run_chat_step(view.v, c.step);
        EXPECT_EQ(r.done, c.done) << r.text;
        EXPECT_EQ(r.text, c.text.empty() ? core::chat_step_plan_text(c.step) : c.text);
        if (c.check) c.check(view.v);
    }
}

const core::MediaClip& m(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id); }

TEST(StepHandlers, TimingAndClipActions) {
    const auto sel = [](std::vector<std::string> ids) {
        return [ids](app::Vexel& v) {
            app::select_only(v, ids[0]);
            for (std::size_t i = 1; i < ids.size(); ++i) selection_of(v).also_selected.push_back(ids[i]);
        };
    };
    const Case cases[] = {
        // Within half a frame of where two clips meet there is no cut to make.
        {"split_at where the clips meet says so", nullptr, step(A::SplitAt, 4.01), false,
         "The clips already meet at 4.01 seconds, so there is nothing to cut there."},
        {"split_at keeps the playhead and selects the cut clip", nullptr, step(A::SplitAt, 6.0), true, "",
         [](const app::Vexel& v) {
             EXPECT_EQ(playhead_of(v), 1.0);
             EXPECT_EQ(project_of(v).clips.size(), 5u);
         }},
        {"split_at without a number", nullptr, step(A::SplitAt), false,
         "Tell me where, for example “split at 12 seconds”."},
        {"split over nothing", [](app::Vexel& v) { playhead_of(v) = 15.0; }, step(A::Split), false,
         "There is nothing under the playhead to cut. Move the playhead over a clip first."},
        {"delete of three clips counts them", sel({"c1", "c2", "title"}), step(A::Delete), true, "Deleted 3 clips",
         [](const app::Vexel& v) { EXPECT_FALSE(project_of(v).clips.contains("c2")); }},
        {"trim with the playhead at the clip's start",
         [](app::Vexel& v) {
             playhead_of(v) = 4.0;
             app::select_only(v, "c2");
         },
         step(A::TrimEnd), false, "Move the playhead inside the clip you want to trim."},
        {"ramp by its label", nullptr, step(A::Ramp, {}, "Hero moment"), false,
         "Tell me which speed ramp: hero moment, slow to fast, fast to slow or bullet time."},
        {"ramp on a sound clip", sel({"s1"}), step(A::Ramp, {}, "hero"), false, std::string(app::needs_video_reply)},
        {"freeze without a number: 2 s", nullptr, step(A::Freeze), true, "",
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).clips.at(*selection_of(v).selected_clip).duration(), 2.0);
         }},
        // A length out of the freeze's range is brought into it, and the reply says the length done.
        {"freeze 0.2 becomes 0.5 s", nullptr, step(A::Freeze, 0.2), true,
         core::chat_step_plan_text(step(A::Freeze, 0.5)),
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).clips.at(*selection_of(v).selected_clip).duration(), 0.5);
         }},
        {"freeze 60 becomes 30 s", nullptr, step(A::Freeze, 60.0), true,
         core::chat_step_plan_text(step(A::Freeze, 30.0)),
         [](const app::Vexel& v) {
             EXPECT_EQ(project_of(v).clips.at(*selection_of(v).selected_clip).duration(), 30.0);
         }},
        {"freeze of a title",
         [](app::Vexel& v) {
             playhead_of(v) = 5.5;
             app::select_only(v, "title");
         },
         step(A::Freeze), false,
         "That only works on a video, picture or sound clip, not on a title. Pick one of those, or name it."},
        {"fade on a 1 s clip is half of it",
         [](app::Vexel& v) {
             project_of(v).clips.at("c1").common().duration = 1.0;
             playhead_of(v) = 0.5;
         },
         step(A::FadeIn), true, "", [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").fade_in, 0.5); }},
        {"the same fade twice",
         [](app::Vexel& v) {
             app::select_only(v, "c1");
             // The fade out of the whole clip: its picture's and its sound's.
             app::edit_with_undo(v, [](core::Project& p) {
                 core::MediaClip& c1 = *p.clips.at("c1").get_if<core::MediaClip>();
                 c1.fade_out = 1.0;
                 c1.picture_fade_out = 1.0;
             });
         },
         step(A::FadeOut), false, "That clip already has that fade."},
        {"mute of a muted clip",
         [](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->audio_muted = true; },
         step(A::Mute), false, "That clip is already muted."},
        {"reverse of a reversed clip",
         [](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->reversed = true; },
         step(A::Reverse), false, "That clip already plays backwards. Ask me to reverse it again to put it back."},
        {"fit with another word", nullptr, step(A::Fit, {}, "stretch"), false,
         "Tell me: fill the frame, fit in the frame, or blur the sides."},
        {"remove with a space for the hyphen", nullptr, step(A::Remove, {}, "speed ramp"), false,
         "Tell me what to take off: the effect, the transition, the look, the movement, the mask, the speed ramp or "
         "the crop."},
        {"speed 2 halves the length", nullptr, step(A::Speed, 2.0), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").speed, 2.0); }},
        {"speed of a title", sel({"title"}), step(A::Speed, 2.0), false,
         "That only works on a video, picture or sound clip, not on a title. Pick one of those, or name it."},
        {"speed of a title and a video changes the video", sel({"title", "c1"}), step(A::Speed, 2.0), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").speed, 2.0); }},
    };
    run_cases(cases);
}

TEST(StepHandlers, LookEffectAndMotionActions) {
    const Case cases[] = {
        {"size 150", nullptr, step(A::Set, 150.0, "size"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").transform.scale, 1.5); }},
        {"size 20 is outside its range", nullptr, step(A::Set, 20.0, "size"), false, "size can be from 25 to 400."},
        {"crop-left 46", nullptr, step(A::Set, 46.0, "crop-left"), false, "crop left can be from 0 to 45."},
        {"crop-left 45", nullptr, step(A::Set, 45.0, "crop-left"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").crop.left, 0.45); }},
        {"speed 50 halves the speed", nullptr, step(A::Set, 50.0, "speed"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "c1").speed, 0.5); }},
        {"speed 5", nullptr, step(A::Set, 5.0, "speed"), false, "speed can be from 10 to 400."},
        {"text-position on a video", nullptr, step(A::Set, 50.0, "text-position"), false,
         "Pick a title or the captions first."},
        {"contrast on a title", [](app::Vexel& v) { app::select_only(v, "title"); }, step(A::Set, 30.0, "contrast"),
         false, "That setting is for a video or a picture."},
        {"an unknown setting", nullptr, step(A::Set, 3.0, "sharpness"), false,
         "Tell me which setting, for example contrast, saturation or opacity."},
        {"movement none", nullptr, step(A::Movement, {}, "none"), false,
         "Tell me which movement: zoom in, pan left or pop in, for example."},
        {"effect by another name", nullptr, step(A::Effect, {}, "sparkles"), false,
         "Tell me which effect: glitch, VHS, shake, light leak, old film or sparkle, for example."},
        {"look cool is teal-orange", nullptr, step(A::Look, {}, "cool"), true, ""},
        {"look by another word", nullptr, step(A::Look, {}, "sepia"), false,
         "Tell me which look: warm, vintage, cinematic or black and white."},
        {"animate size on a 4 s clip", nullptr, step(A::Animate, {}, "size|100|150"), true, "",
         [](const app::Vexel& v) {
             const auto& keys = m(v, "c1").keyframes->at("scale");
             ASSERT_EQ(keys.size(), 2u);
             EXPECT_EQ(keys[0].t, 0.0);
             EXPECT_EQ(keys[0].v, 1.0);
             EXPECT_EQ(keys[1].t, 4.0);
             EXPECT_EQ(keys[1].v, 1.5);
         }},
        {"zoom middle", nullptr, step(A::ZoomHere, {}, "middle"), false,
         "Tell me where to zoom: left, right, top, bottom, a corner, or the middle."},
        {"a transition by its own case", nullptr, step(A::Transition, {}, "RGB split"), false,
         "I don't have a transition with that name."},
        {"a transition without a name is a 1 s dissolve", nullptr, step(A::Transition), true, "",
         [](const app::Vexel& v) {
             const core::TransitionIn t = core::media_clip_transition(m(v, "c1"));
             EXPECT_EQ(t.kind, core::TransitionKind::Dissolve);
             EXPECT_EQ(t.duration, 1.0);
         }},
        {"blur behind a masked clip",
         [](app::Vexel& v) {
             app::select_only(v, "c1");
             app::edit_with_undo_set_mask(v, core::Mask{});
         },
         step(A::BlurBackground), false,
         "That clip already has a mask you made. Remove it first if you want the background blurred instead."},
        {"blur behind a clip whose background is blurred already",
         [](app::Vexel& v) {
             app::select_only(v, "c1");
             app::edit_with_undo_set_mask(v, app::background_blur_mask());
         },
         step(A::BlurBackground), true, ""},
        {"cinematic twice",
         [](app::Vexel& v) {
             project_of(v).clips.at("c1").extra().insert("cinematic", core::JsonValue(true));
             app::select_only(v, "c1");
         },
         step(A::Cinematic), false, "That clip already has the cinematic look."},
    };
    run_cases(cases);
}

TEST(StepHandlers, TextCaptionAndGraphicsActions) {
    const Case cases[] = {
        {"a title from trimmed words", nullptr, step(A::Text, {}, "  Hello  "), true, "",
         [](const app::Vexel& v) {
             const core::Clip& c = project_of(v).clips.at(*selection_of(v).selected_clip);
             ASSERT_TRUE(c.is<core::TextClip>());
             EXPECT_EQ(c.get_if<core::TextClip>()->text, "Hello");
             EXPECT_EQ(c.start(), 1.0);
             EXPECT_EQ(c.duration(), 3.0);
         }},
        {"blank words", nullptr, step(A::Text, {}, "   "), false, "Tell me the words to put on the screen."},
        {"a capital colour", [](app::Vexel& v) { playhead_of(v) = 5.5; }, step(A::TextColour, {}, "Yellow"), false,
         "Tell me a colour, for example yellow or red."},
        {"the title under the playhead is chosen over a selected video",
         [](app::Vexel& v) {
             playhead_of(v) = 5.5;
             app::select_only(v, "c2");
         },
         step(A::TextColour, {}, "yellow"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(selection_of(v).selected_clip, "title"); }},
        {"a shape word", nullptr, step(A::Shape, {}, "hexagon"), false,
         "Tell me which shape: a box, circle, star, arrow, line or number."},
        {"two box texts with flow make a compare", nullptr, step(A::Infographic, {}, "flow|record;edit"), true,
         "Added a “Compare two” infographic with your words"},
        {"a timeline of four is numbered steps", nullptr, step(A::Infographic, {}, "timeline|a;b;c;d"), true,
         "Added a “Numbered steps” infographic with your words"},
        {"a cycle of four stays a cycle", nullptr, step(A::Infographic, {}, "cycle|a;b;c;d"), true,
         "Added a “Cycle” infographic with your words"},
        {"steps alone", nullptr, step(A::Infographic, {}, "steps"), true,
         "Added a “Numbered steps” infographic. Change its words in the panel on the left"},
        {"one box text", nullptr, step(A::Infographic, {}, "flow|one"), false,
         "I can make an infographic with 2, 3, 4 or 5 boxes. Tell me that many things, for example “make an "
         "infographic: record, edit, post”."},
    };
    run_cases(cases);
}

TEST(StepHandlers, TimelineWideActions) {
    const auto twenty = [] {
        core::Project p = base_project();
        p.clips.at("c2").common().duration = 16.0;  // the main track ends at 20
        return p;
    };
    const Case cases[] = {
        {"keep 5 to 10 of 20 s", nullptr, step(A::KeepRange, {}, "5-10"), true,
         core::chat_step_plan_text(step(A::KeepRange, {}, "5-10")) + ": 15.0 s from main and 4.0 s from a1",
         [](const app::Vexel& v) { EXPECT_NEAR(core::main_track_end(project_of(v)), 5.0, 1e-9); }},
        {"keep everything", nullptr, step(A::KeepRange, {}, "0-20"), false,
         "That is the whole video, so nothing would change."},
        {"keep from 0.03 s to the end", nullptr, step(A::KeepRange, {}, "0.03-20"), false,
         "That is the whole video, so nothing would change."},
        {"a cut past the end is held to it", nullptr, step(A::CutRange, {}, "15-40"), true,
         core::chat_step_plan_text(step(A::CutRange, {}, "15-40")) + ": 5.0 s from main"},
        {"a range after the end", nullptr, step(A::CutRange, {}, "25-30"), false,
         "The video is only 20.0 seconds long, so there is nothing there."},
        {"go_to before the start goes to 0", nullptr, step(A::GoTo, -5.0), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(playhead_of(v), 0.0); }},
        {"go_to past the end", nullptr, step(A::GoTo, 21.0), false, "The video is only 20.0 seconds long."},
        {"marker at the playhead", nullptr, step(A::Marker), true, "Put a marker at 1.0 seconds",
         [](const app::Vexel& v) { EXPECT_EQ(project_of(v).markers.size(), 1u); }},
        {"marker just past the end", nullptr, step(A::Marker, 20.005), true, "Put a marker at 20.0 seconds"},
        {"marker well past the end", nullptr, step(A::Marker, 20.5), false, "The video is only 20.0 seconds long."},
        {"select next from the playhead's clip", [](app::Vexel& v) { playhead_of(v) = 5.0; },
         step(A::Select, {}, "next"), false, "That is the last clip."},
        {"select next with the playhead in no clip", [](app::Vexel& v) { playhead_of(v) = 25.0; },
         step(A::Select, {}, "next"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(selection_of(v).selected_clip, "c1"); }},
        {"select clip 2.9 is the second", nullptr, step(A::Select, 2.9, "clip"), true, "",
         [](const app::Vexel& v) { EXPECT_EQ(selection_of(v).selected_clip, "c2"); }},
        {"select clip 3 of 2", nullptr, step(A::Select, 3.0, "clip"), false, "There are only 2 clips."},
        {"track 0", nullptr, step(A::Track, 0.0, "hide"), false, "There are only 3 tracks."},
        {"track 1 hide hides the top track", nullptr, step(A::Track, 1.0, "hide"), true, "",
         [](const app::Vexel& v) { EXPECT_TRUE(project_of(v).tracks[0].hidden); }},
        {"the shape it has", nullptr, step(A::Format, {}, "9:16"), false, "It already has that shape."},
        {"the shape it has, still undecided",
         [](app::Vexel& v) { project_of(v).extra.insert("formatUndecided", core::JsonValue(true)); },
         step(A::Format, {}, "9:16"), true, ""},
        {"a track of no kind", nullptr, step(A::AddTrack, {}, "music"), false,
         "Tell me which: a video, audio or text track."},
    };
    run_cases(cases, +twenty);
}

// A word to bleep is found however the recogniser wrote it: in capitals, or with the marks other than
// letters that it puts around words (an ellipsis, curly quotes, a dash, a danda).
TEST(StepHandlers, ABleepFindsTheWordWhateverCaseOrMarksTheTranscriptGivesIt) {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("talk", asset("talk", AssetKind::Video, 20.0));
    put(p, media("t1", "main", 0.0, 20.0, "talk"));
    const std::vector<std::string> said = {"Damn\u2026", "\u201cdamn\u201d", "DAMN\u2014", "damn\u0964",
                                           "so",         "\u00c9COLE",       "dam"};
    std::vector<core::TranscriptWord> words;
    for (std::size_t i = 0; i < said.size(); ++i) words.push_back({said[i], 2.0 * i, 2.0 * i + 0.5});
    core::words_to_json(p, "talk", words, "en");
    const struct {
        const char* word;
        std::size_t bleeps;
    } cases[] = {{"damn", 4}, {"\u00e9cole", 1}, {"Dam!", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        View view(p);
        const app::StepResult r = app::run_chat_step(view.v, step(A::Bleep, {}, c.word));
        EXPECT_TRUE(r.done) << r.text;
        const auto bleeps = std::ranges::count_if(
            project_of(view.v).clips, [](const auto& e) { return e.second.template is<core::BleepClip>(); });
        EXPECT_EQ(static_cast<std::size_t>(bleeps), c.bleeps);
    }
}

TEST(StepHandlers, ShortenKeepsTheStrongestSpokenParts) {
    const struct {
        const char* name;
        core::Project project;
        core::ChatStep step;
        bool done;
        std::string text;
    } cases[] = {
        {"no length", talk_project(60), step(A::Shorten), false, "Tell me how long, for example “make it 30 seconds”."},
        {"under 5 seconds", talk_project(60), step(A::Shorten, 4.0), false,
         "Tell me how long, for example “make it 30 seconds”."},
        {"not a number", talk_project(60), step(A::Shorten, nan), false,
         "Tell me how long, for example “make it 30 seconds”."},
        {"no words", base_project(), step(A::Shorten, 10.0), false, shorten_needs_words},
        {"already that short", talk_project(31), step(A::Shorten, 30.0), false,
         "The video is already only 31 seconds."},
        {"one long sentence", talk_project(60, true), step(A::Shorten, 10.0), false, "I couldn't find parts to keep."},
        {"a locked track",
         [] {
             core::Project p = talk_project(60);
             p.tracks[0].locked = true;
             return p;
         }(),
         step(A::Shorten, 20.0), false, std::string(app::track_locked_reply)},
        {"60 s to 20", talk_project(60), step(A::Shorten, 20.0), true,
         "Shortened the video from 60 to about 20 seconds, keeping the strongest parts of what is said"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View view(c.project);
        const app::StepResult r = app::run_chat_step(view.v, c.step);
        EXPECT_EQ(r.done, c.done) << r.text;
        EXPECT_EQ(r.text, c.text);
        if (!c.done) {
            EXPECT_EQ(project_of(view.v), c.project);
            continue;
        }
        const double length = core::main_track_end(project_of(view.v));
        EXPECT_GT(length, 18.0);
        EXPECT_LT(length, 21.6);
        EXPECT_EQ(history_of(view.v).undo.size(), 1u);
        // What is left is whole sentences: every kept word still ends in a full sentence.
        EXPECT_EQ(core::timeline_words(project_of(view.v)).back().text, "point.");
    }
}

// ----- replies of steps that change nothing -----

// Each clip step on each kind of clip a request can name (a piece of video, the music, the title, a
// caption line), asked twice as a request's one step: whenever the project comes out as it was, the
// outcome says the step failed, and the first time, on a clip that has none of it, no reply says the
// clip already has it.
TEST(StepReplies, AStepThatChangesNothingSaysSoAndNeverThatTheClipHasWhatItLacks) {
    const std::vector<core::ChatStep> steps = {
        step(A::FadeIn, 1.0),
        step(A::FadeOut, 1.0),
        step(A::Look, {}, "black and white"),
        step(A::Mute),
        step(A::Volume, 50.0),
        step(A::Speed, 2.0),
        step(A::Reverse),
        step(A::Flip),
        step(A::Effect, {}, "glitch"),
        step(A::Movement, {}, "zoom-in"),
        step(A::Cinematic),
        step(A::BlurBackground),
        step(A::Set, 30.0, "contrast"),
        step(A::TextColour, {}, "red"),
        step(A::TextStyle, {}, "uppercase"),
        step(A::TextAnimation, {}, "pop"),
        step(A::Remove, {}, "look"),
    };
    for (const char* id : {"p2", "m1", "t1", "k2"})
        for (const core::ChatStep& s : steps) {
            SCOPED_TRACE(std::string(id) + " " + std::string(core::chat_action_name(s.a)) + " " + s.s);
            app::VexelFakes fakes;
            shell_test::TempDir dir;
            fakes.store_dir = dir.path / "projects";
            core::ScopedIdSeed seed{5};
            app::TestView v = app::TestView(pasta_project::project(), std::move(fakes));
            app::select_only(v, id);
            for (int run = 0; run < 2; ++run) {
                const core::Project before = project_of(v);
                const std::vector<core::ChatStep> one{s};
                const std::vector<app::StepOutcome> out = app::run_chat_steps(v, one);
                ASSERT_EQ(out.size(), 1u);
                if (!(project_of(v) == before)) continue;
                EXPECT_EQ(out[0].kind, app::StepOutcomeKind::Failed) << "run " << run << ": " << out[0].text;
                if (run == 0) {
                    EXPECT_EQ(out[0].text.find("already"), std::string::npos) << out[0].text;
                }
            }
        }
}

}  // namespace
}  // namespace step_executor_test

// The assistant's `set` step on headless views: the setting names and their divisors, the range and
// kind refusals with their sentences (nothing changed), and the changes made through each clip's
// own edit, "text-size" a share of the usual size of the primary clip's kind of text.

namespace set_step_test {
namespace {

using namespace opstest;

core::CaptionClip caption(std::string id, double start) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = "t2";
    c.start = start;
    c.duration = 2.0;
    c.words = {core::CaptionWord{"hello", 0.0, 0.5, {}}};
    return c;
}

core::Project base_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("t2", TrackKind::Text), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, opstest::media("c1", "main", 0.0, 4.0));
    core::TextClip big = text("title", "t1", 0.0, 2.0);
    core::JsonObject style;
    style.set("size", core::JsonValue(0.08));
    big.style = core::JsonValue(std::move(style));
    put(p, big);
    put(p, text("title2", "t1", 3.0, 2.0));
    put(p, caption("k1", 0.0));
    put(p, caption("k2", 2.0));
    return p;
}

struct View {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{23};
    app::TestView v;
    View() : v(make(dir.path)) { playhead_of(v) = 1.0; }
    static app::TestView make(const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        fakes.store_dir = dir / "projects";
        return app::TestView(base_project(), std::move(fakes));
    }
    void select(const std::vector<std::string>& ids) {
        if (ids.empty()) return;
        app::select_only(v, ids.front());
        selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
    }
    float size_of(const std::string& id) const { return *app::shown_text_size(project_of(v).clips.at(id)); }
};

const core::MediaClip& m(const app::Vexel& v) { return *project_of(v).clips.at("c1").get_if<core::MediaClip>(); }

TEST(SetStep, SettingNames) {
    EXPECT_EQ(app::set_setting_from_name("opacity"), (app::SettingTarget{3, 100}));
    EXPECT_EQ(app::set_setting_from_name("speed"), (app::SettingTarget{13, 100}));
    EXPECT_EQ(app::set_setting_from_name("rotation"), (app::SettingTarget{8, 1}));
    EXPECT_EQ(app::set_setting_from_name("fade-out-seconds"), (app::SettingTarget{6, 1}));
    EXPECT_EQ(app::set_setting_from_name("grain"), (app::SettingTarget{35, 100}));
    EXPECT_EQ(app::set_setting_from_name("voice-strength"), (app::SettingTarget{38, 100}));
    for (const char* other : {"Opacity", "opacity ", "text-size", "loudness", ""})
        EXPECT_FALSE(app::set_setting_from_name(other)) << other;
}

TEST(SetStep, RefusalsChangeNothing) {
    struct Row {
        const char* name;
        double value;
        std::vector<std::string> select;
        std::string reply;
    };
    const std::vector<Row> rows = {
        {"loudness", 5, {"c1"}, "I don't have that setting."},
        {"rotation", 200, {"c1"}, "rotation can be from -180 to 180."},
        {"rotation", std::nan(""), {"c1"}, "rotation can be from -180 to 180."},
        {"crop-left", 46, {"c1"}, "crop left can be from 0 to 45."},
        {"crop-left", 10, {"title"}, "That setting is for a video or a picture."},
        {"text-position", 50, {"c1"}, "Pick a title or the captions first."},
        {"opacity", 50, {}, std::string(app::pick_clip_reply)},
        {"text-size", 10, {"title"}, "text size can be from 20% to 300%."},
        {"text-size", 150, {"c1", "title"}, "Pick a title or the captions first."},
        {"text-size", 150, {}, "Pick a title or the captions first."},
    };
    for (const Row& row : rows) {
        View f;
        f.select(row.select);
        const core::Project before = project_of(f.v);
        EXPECT_EQ(app::run_set_step(f.v, row.name, row.value), std::optional<std::string>(row.reply)) << row.name;
        EXPECT_EQ(project_of(f.v), before) << row.name;
        EXPECT_TRUE(history_of(f.v).undo.empty()) << row.name;
    }
}

TEST(SetStep, ChangesThroughTheClipsOwnEdits) {
    struct Row {
        const char* name;
        double value;
        std::vector<std::string> select;
        std::function<void(const View&)> check;
    };
    const std::vector<Row> rows = {
        {"crop-left", 10, {"title", "c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).crop.left, 0.1); }},
        {"rotation", 90, {"c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).transform.rotation, 90.0); }},
        {"rotation", -180, {"c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).transform.rotation, -180.0); }},
        {"fade-out-seconds", 2, {"c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).fade_out, 2.0); }},
        {"speed", 150, {"c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).speed, 1.5); }},
        {"opacity", 40, {"c1"}, [](const View& f) { EXPECT_DOUBLE_EQ(m(f.v).transform.opacity, 0.4); }},
        {"saturation",
         -100,
         {"c1"},
         [](const View& f) { EXPECT_NE(project_of(f.v).clips.at("c1"), base_project().clips.at("c1")); }},
        // Captions: every caption clip gets the primary's size scaled, the titles stay.
        {"text-size",
         150,
         {"k1"},
         [](const View& f) {
             EXPECT_NEAR(f.size_of("k1"), 0.066f, 1e-6);
             EXPECT_NEAR(f.size_of("k2"), 0.066f, 1e-6);
             EXPECT_NEAR(f.size_of("title"), 0.08f, 1e-6);
         }},
        // Two titles: both get the same size, a share of a title's usual one.
        {"text-size",
         150,
         {"title", "title2"},
         [](const View& f) {
             EXPECT_NEAR(f.size_of("title"), 0.075f, 1e-6);
             EXPECT_NEAR(f.size_of("title2"), 0.075f, 1e-6);
             EXPECT_NEAR(f.size_of("k1"), core::TextStyle::uppercase_default().size, 1e-6);
         }},
        {"text-size",
         50,
         {"title2"},
         [](const View& f) {
             EXPECT_NEAR(f.size_of("title2"), 0.025f, 1e-6);
             EXPECT_NEAR(f.size_of("title"), 0.08f, 1e-6);
         }},
    };
    for (const Row& row : rows) {
        View f;
        f.select(row.select);
        EXPECT_EQ(app::run_set_step(f.v, row.name, row.value), std::nullopt) << row.name;
        EXPECT_EQ(history_of(f.v).undo.size(), 1u) << row.name;
        row.check(f);
    }
}

// A change of a setting is added to what the first picked clip the setting is for has; with none picked the
// reply says the setting is for another kind of clip and nothing changes, never a range of a number nobody said.
TEST(SetStep, AChangeIsAddedToThePickedClipTheSettingIsForOrRefusedForTheKind) {
    struct Row {
        std::vector<std::string> select;
        const char* setting;
        double change;
        std::string clip;   // whose value changes; empty: refused
        std::string reply;  // the refusal
    };
    const Row rows[] = {
        {{"title"}, "opacity relative", -20, "", "That setting is for a video or a picture."},
        {{"title"}, "opacity relative", 20, "", "That setting is for a video or a picture."},
        {{"k1"}, "rotation relative", 15, "", "That setting is for a video or a picture."},
        {{"c1"}, "text-position relative", 10, "", "Pick a title or the captions first."},
        {{"title", "c1"}, "opacity relative", -20, "c1", ""},
        {{"c1"}, "rotation relative", 15, "c1", ""},
        {{"title"}, "text-position relative", 10, "title", ""},
        {{"c1", "k1"}, "text-position relative", -10, "k1", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} {} on {}", row.setting, row.change, fmt::join(row.select, ",")));
        View f;
        f.select(row.select);
        const std::string_view name = std::string_view(row.setting).substr(0, std::string_view(row.setting).find(' '));
        const app::SettingTarget target = *app::set_setting_from_name(name);
        const core::SettingRange range = *core::set_setting_range(name);
        const auto value_of = [&](const std::string& id) {
            const core::Clip& c = project_of(f.v).clips.at(id);
            return app::slider_value(static_cast<app::SliderKind>(target.kind), c,
                                     std::max(0.0, playhead_of(f.v) - c.start())) *
                   target.divisor;
        };
        const double before = row.clip.empty() ? 0.0 : value_of(row.clip);
        const core::Project project_before = project_of(f.v);
        const app::StepResult r =
            app::run_chat_step(f.v, core::ChatStep{core::ChatAction::Set, row.change, row.setting});
        if (row.clip.empty()) {
            EXPECT_EQ(r.text, row.reply);
            EXPECT_EQ(project_of(f.v), project_before);
        } else {
            EXPECT_NEAR(value_of(row.clip), std::clamp(before + row.change, range.min, range.max), 1e-6) << r.text;
        }
    }
}

// A text size said as a number is that share of the usual size, whatever size the text has before (a
// title at 160 % set to 100 is back at the usual size); said as a change it is a share of the size it has.
TEST(SetStep, ATextSizeIsAShareOfTheUsualSizeAndAChangeOfTheSizeItHas) {
    const float title = core::TextStyle::default_style().size;
    const float caption = core::TextStyle::uppercase_default().size;
    struct Row {
        const char* select;
        double start;  // percent of the usual size
        const char* setting;
        double value;
        float usual;
        double want;  // percent of the usual size after
    };
    const Row rows[] = {
        {"title", 160, "text-size", 100, title, 100},       {"title", 50, "text-size", 100, title, 100},
        {"title", 250, "text-size", 150, title, 150},       {"k1", 200, "text-size", 100, caption, 100},
        {"k1", 40, "text-size", 80, caption, 80},           {"title", 160, "text-size relative", 125, title, 200},
        {"title", 50, "text-size relative", 80, title, 40}, {"k1", 200, "text-size relative", 50, caption, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} at {}%: {} {}", row.select, row.start, row.setting, row.value));
        View f;
        f.select({row.select});
        const auto start = static_cast<float>(row.usual * row.start / 100.0);
        app::restyle_text(f.v, [start](core::TextStyle& s) { s.size = start; });
        ASSERT_NEAR(f.size_of(row.select), start, 1e-6);
        const app::StepResult r =
            app::run_chat_step(f.v, core::ChatStep{core::ChatAction::Set, row.value, row.setting});
        EXPECT_NEAR(f.size_of(row.select), row.usual * row.want / 100.0, 1e-6) << r.text;
    }
}

}  // namespace
}  // namespace set_step_test
