// Editing by words on a real sound file made with ffmpeg (a tone, 0.6 s of silence, a tone): selecting
// by press, drag and Shift-press, cutting with the edge moved into the silence as one undo step, the
// reviews of pauses and filler words, and what out-of-date selections and locked tracks refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/tests/shell_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/waveforms.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace transcript_edit_test {
namespace {

// 3 s of sound: a tone to 1.0 s, silence to 1.6 s, a tone to 3.0 s.
std::filesystem::path tone_gap_tone() {
    // The commas inside the expression are escaped because ffmpeg's filter syntax would otherwise
    // read a bare comma as the start of the next filter. The tone peaks at 0.5 of full scale, and
    // the range 0.2 to 0.6 in the Loudness test relies on that level.
    return testsupport::make_media(
        "tone-gap-tone.wav",
        {"-f", "lavfi", "-i", "aevalsrc=if(between(t\\,1.0\\,1.6)\\,0\\,0.5*sin(2*PI*440*t)):s=48000:d=3", "-c:a",
         "pcm_s16le"});
}

// Members are built in declaration order and destroyed in reverse, so dir has to stay above v: the
// constructor passes dir to make(), and the folder outlives the view whose store lies inside it.
struct Words {
    shell_test::TempDir dir;
    app::TestView v;

    // The default words leave 0.95 to 1.65 s unspoken, which encloses the silence from 1.0 to 1.6
    // s. The cut and pause tests use that gap, so moving a word changes their expected numbers.
    explicit Words(std::vector<core::TranscriptWord> words = {{"one", 0.2, 0.95},
                                                              {"two", 1.65, 2.2},
                                                              {"three", 2.3, 2.9}})
        : v(make(dir, std::move(words))) {}

    // Puts the whole sound on the timeline as one clip from 0 to 3 s, so a word's time in the file
    // is also its time on the timeline. The clip sits on tracks[2], and the tests that lock or
    // mute that index depend on it.
    static app::TestView make(const shell_test::TempDir& dir, std::vector<core::TranscriptWord> words) {
        using namespace opstest;
        core::Project p = core::new_project("Words");
        core::Asset a = asset("a", AssetKind::Audio, 3.0, true, "talk.wav");
        a.src = tone_gap_tone().string();
        p.assets.emplace("a", a);
        put(p, opstest::media("c1", p.tracks[2].id, 0.0, 3.0, "a"));
        core::words_to_json(p, "a", words, "en");
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        app::TestView v = app::TestView(std::move(p), std::move(fakes));
        // Twenty values per second make 60 for this sound: value 10 stands for 0.5 s, inside the
        // tone, and value 25 for 1.25 s, inside the silence. The local asset can still be read
        // here because the project received a copy of it.
        auto peaks = media::compute_waveform(a.src, 20);
        // An ASSERT would not compile in a function that returns a value, so a failure is only
        // recorded here, and the check on the next line keeps the empty result from being
        // dereferenced.
        EXPECT_TRUE(peaks.has_value());
        if (peaks) timeline_of(v).waveforms["a"] = std::make_shared<const std::vector<float>>(std::move(*peaks));
        return v;
    }
};

TEST(WordCut, PressDragAndShiftSelectThenCutIsOneStepIntoTheSilence) {
    Words w;
    app::Vexel& v = w.v;
    app::press_word(v, 0, false);
    app::drag_over_word(v, 1);
    app::release_words(v);
    // Stops the test here if there is no selection, since the lines below dereference the
    // optional.
    ASSERT_TRUE(app::word_selection_valid(v));
    EXPECT_EQ(edit_of(v).word_selection->first, 0u);
    EXPECT_EQ(edit_of(v).word_selection->last, 1u);
    app::press_word(v, 2, true);  // Shift keeps the anchor
    EXPECT_EQ(edit_of(v).word_selection->first, 0u);
    EXPECT_EQ(edit_of(v).word_selection->last, 2u);
    app::press_word(v, 1, false);  // a plain press starts again
    EXPECT_EQ(edit_of(v).word_selection->first, 1u);
    EXPECT_EQ(edit_of(v).word_selection->last, 1u);
    // At 30 frames per second 1.65 s is frame 49.5, halfway between two frames. The tolerance of
    // one frame accepts either neighbour.
    EXPECT_NEAR(playhead_of(v), 1.65, 1.0 / 30);  // the word's start on the frame grid

    // The count is taken just before the cut and compared as a difference, so the test holds
    // whatever number of entries the view already had.
    const std::size_t undo = history_of(v).undo.size();
    const auto [removed, second] = app::cut_selected_words(v);
    // The word's span starts at 1.6 s; the quiet twentieth at 1.5 s takes the start, the end stays on
    // the next word at 2.3 s.
    EXPECT_NEAR(removed, 0.8, 1e-6);
    EXPECT_EQ(second, 0.0);
    EXPECT_EQ(history_of(v).undo.size(), undo + 1);
    EXPECT_NEAR(playhead_of(v), 1.5, 1e-6);
    EXPECT_FALSE(edit_of(v).word_selection);
    // 3.0 s less the 0.8 s between 1.5 and 2.3 leaves 2.2 s, so what follows the cut has moved up
    // and no hole stays behind.
    EXPECT_NEAR(core::duration(project_of(v)), 2.2, 1e-6);
    const auto words = core::timeline_words(project_of(v));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, "three");

    app::undo(v);
    EXPECT_NEAR(core::duration(project_of(v)), 3.0, 1e-6);
}

// A selection made before an edit is stale: Shift no longer extends it, and a move without a press
// that started on a word moves nothing.
TEST(WordCut, AStaleSelectionIsNotExtendedAndAMoveWithoutAPressIsNothing) {
    Words w;
    app::Vexel& v = w.v;
    app::press_word(v, 0, false);
    app::drag_over_word(v, 1);
    app::release_words(v);
    app::drag_over_word(v, 2);  // the button is up
    EXPECT_EQ(edit_of(v).word_selection->last, 1u);
    // The edit touches neither words nor clips. A selection carries the project revision it was
    // made at, so even a rename is enough to make it out of date.
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Renamed"; });
    EXPECT_FALSE(app::word_selection_valid(v));
    app::press_word(v, 2, true);
    ASSERT_TRUE(app::word_selection_valid(v));
    // Had the old anchor survived, Shift would have given 0 to 2 instead of 2 to 2.
    EXPECT_EQ(edit_of(v).word_selection->first, 2u) << "a new selection starts at the pressed word";
    EXPECT_EQ(edit_of(v).word_selection->last, 2u);
}

// Each case arranges one obstacle, then asks for a cut and expects zero seconds removed, an equal
// project and no further undo entry. The lambdas capture nothing, which is what lets them be
// stored as plain function pointers.
TEST(WordCut, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        void (*arrange)(app::Vexel&);
        bool locked_notice;
    };
    const Case cases[] = {
        {"selection made before a later edit",
         [](app::Vexel& v) {
             app::press_word(v, 1, false);
             app::edit_with_undo_toggle_magnet(v);  // any recorded edit
         },
         false},
        {"selection past the last word",
         [](app::Vexel& v) {
             // The revision is the current one, so the range alone is wrong: the three words have
             // the indexes 0 to 2, and 7 lies past them.
             edit_of(v).word_selection = app::WordSelection{1, 7, project_revision_of(v)};
         },
         false},
        {"words on a locked track",
         [](app::Vexel& v) {
             app::press_word(v, 1, false);
             // The lock is written straight into the project after the press, not through a
             // recorded edit, so the case is about the lock and its notice.
             project_of(v).tracks[2].locked = true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words w;
        c.arrange(w.v);
        // The copy and the count are taken after arrange, because the first case records an edit
        // of its own that must not be blamed on the cut.
        const core::Project before = project_of(w.v);
        const std::size_t undo = history_of(w.v).undo.size();
        EXPECT_EQ(app::cut_selected_words(w.v).first, 0.0);
        EXPECT_EQ(project_of(w.v), before);
        EXPECT_EQ(history_of(w.v).undo.size(), undo);
        if (c.locked_notice) {
            EXPECT_EQ(status_of(w.v).text, app::locked_track_notice);
        }
    }
}

// Goes through the key handlers, where the open panel decides what Delete means: with "captions"
// the clip goes, with "words" the word goes. The clip's presence and the 2.2 s length tell the two
// outcomes apart.
TEST(WordCut, DeleteKeysCutWordsOnlyWhereTheyShould) {
    Words w;
    app::Vexel& v = w.v;
    panels_of(v).panel = "captions";
    app::press_word(v, 1, false);
    app::select_only(v, "c1");
    // Delete with the Captions page open deletes the selected clip, not the words.
    app::delete_key_pressed(v);
    EXPECT_FALSE(project_of(v).clips.contains("c1"));
    app::undo(v);

    // The word is pressed again so that the selection is newer than the delete and its undo; an
    // older one would count as stale.
    app::press_word(v, 1, false);
    panels_of(v).panel = "words";
    app::delete_key_pressed(v);
    EXPECT_TRUE(project_of(v).clips.contains("c1"));
    EXPECT_NEAR(core::duration(project_of(v)), 2.2, 1e-6);
    app::undo(v);

    panels_of(v).panel = "captions";
    app::press_word(v, 1, false);
    app::ripple_delete_pressed(v);  // Shift+Delete cuts the words whatever page is open
    EXPECT_TRUE(project_of(v).clips.contains("c1"));
    EXPECT_NEAR(core::duration(project_of(v)), 2.2, 1e-6);
}

TEST(Reviews, PausesTickUntickRemoveAndLength) {
    Words w;
    app::Vexel& v = w.v;
    app::open_review(v, app::ReviewKind::Pauses);
    ASSERT_TRUE(app::review_current(v));
    ASSERT_EQ(edit_of(v).cut_review->entries.size(), 1u);
    // Copied by value, because changing the pause length rebuilds the entries and applying the
    // review drops it, while the bounds are still needed at the end.
    const app::CutReviewEntry pause = edit_of(v).cut_review->entries[0];
    EXPECT_TRUE(pause.chosen);
    // The remaining span runs from 1.12 to 1.48 s, which is 0.36 s, and the label rounds it to one
    // decimal.
    EXPECT_EQ(pause.label, "0.4 s pause");  // 1.0 to 1.6 s less 0.12 s at each edge
    EXPECT_NEAR(pause.start, 1.12, 1e-6);

    app::toggle_review_tick(v, 0);
    EXPECT_FALSE(edit_of(v).cut_review->entries[0].chosen);
    app::toggle_review_tick(v, 5);  // past the list: nothing
    app::set_pause_length(v, 1);    // Medium: 0.7 s is longer than this pause
    EXPECT_TRUE(edit_of(v).cut_review->entries.empty());
    app::set_pause_length(v, 0);
    ASSERT_EQ(edit_of(v).cut_review->entries.size(), 1u);
    EXPECT_TRUE(edit_of(v).cut_review->entries[0].chosen);  // rebuilt: earlier ticks are gone

    const std::size_t undo = history_of(v).undo.size();
    app::apply_review(v);
    EXPECT_EQ(history_of(v).undo.size(), undo + 1);
    const double removed = 3.0 - core::duration(project_of(v));
    // The ends 1.12 and 1.48 s are frames 33.6 and 44.4. Rounded to 34 and 44 they remove 10
    // frames, 0.333 s, which is 0.027 s off the promised 0.36 s and inside the tolerance.
    EXPECT_NEAR(removed, pause.end - pause.start, 1.0 / 30);  // cuts land on frames
    // The sentence is checked against the time that really left the project, not against the
    // length of the review's entry.
    EXPECT_EQ(status_of(v).text, fmt::format("Cut {:.1f}s. Ctrl+Z to undo.", removed));
    EXPECT_FALSE(edit_of(v).cut_review);
}

// The magnet toggle changes no sound or word, yet it is a recorded edit and so outdates the found
// pauses. Applying then leaves the project equal and puts up the stale text instead.
TEST(Reviews, AReviewFoundBeforeAnEditIsHiddenAndNotApplied) {
    Words w;
    app::Vexel& v = w.v;
    app::open_review(v, app::ReviewKind::Pauses);
    app::edit_with_undo_toggle_magnet(v);
    EXPECT_FALSE(app::review_current(v));
    const core::Project before = project_of(v);
    app::apply_review(v);
    EXPECT_EQ(project_of(v), before);
    EXPECT_EQ(status_of(v).text, app::review_stale_text);
}

TEST(Reviews, FillersStartTickedOnlyForHesitations) {
    Words w({{"um", 0.2, 0.4},
             {"you", 0.5, 0.6},
             {"know", 0.65, 0.9},
             {"it", 1.7, 1.8},
             {"like", 1.9, 2.1},
             {"works", 2.3, 2.8}});
    app::open_review(w.v, app::ReviewKind::Fillers);
    ASSERT_TRUE(edit_of(w.v).cut_review);
    const auto& e = edit_of(w.v).cut_review->entries;
    // Six words give three entries, so neighbouring words can share one: the count fits "um", "you
    // know" as a phrase, and "like". It also keeps the indexes below in range.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].label, "\u201cum\u201d");
    EXPECT_TRUE(e[0].chosen);
    EXPECT_FALSE(e[1].chosen);
    EXPECT_FALSE(e[2].chosen);
}

// An asset is reported when the language or model it was transcribed with differs from the current
// choice. The rows show index 1 as English and 2 as Hindi, and an unmarked transcript counts as
// made with index 0 and the Base model.
TEST(StaleTranscripts, MadeWithAnotherLanguageOrModel) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string, std::string>> made;  // none: no madeWith
        std::size_t language;
        app::SpeechModel model;
        bool stale;
    };
    const Case cases[] = {
        {"detect and Standard, unmarked", std::nullopt, 0, app::SpeechModel::Base, false},
        {"unmarked, Fast chosen", std::nullopt, 0, app::SpeechModel::Tiny, true},
        {"made in Hindi, Hindi chosen", std::pair<std::string, std::string>{"hi", "base"}, 2, app::SpeechModel::Base,
         false},
        {"made in Hindi, English chosen", std::pair<std::string, std::string>{"hi", "base"}, 1, app::SpeechModel::Base,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words w;
        if (c.made) core::set_transcript(project_of(w.v), "a", c.made->first, c.made->second);
        captions_of(w.v).settings.language = c.language;
        captions_of(w.v).settings.model = c.model;
        // Held fixed for all rows, so that language and model are the only settings that vary.
        captions_of(w.v).settings.trained = false;
        EXPECT_EQ(app::stale_transcript_assets(w.v),
                  c.stale ? std::vector<std::string>{"a"} : std::vector<std::string>{});
    }
}

// In the envelope 0 means silence and 1 stands where no sound could be counted. A muted clip, a
// muted track and a missing waveform therefore give 1, while volume 0 gives 0.
TEST(Loudness, WhatCountsInTheEnvelope) {
    struct Case {
        const char* name;
        void (*change)(app::Vexel&);
        float lo, hi;  // value 10 (0.5 s)
    };
    const Case cases[] = {
        {"the heard clip", [](app::Vexel&) {}, 0.2f, 0.6f},
        {"a muted clip adds nothing",
         [](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->audio_muted = true; }, 1.0f, 1.0f},
        {"a muted track adds nothing", [](app::Vexel& v) { project_of(v).tracks[2].muted = true; }, 1.0f, 1.0f},
        {"volume 0 counts as silence",
         [](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->volume = 0.0; }, 0.0f, 0.0f},
        {"no waveform yet", [](app::Vexel& v) { timeline_of(v).waveforms.clear(); }, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words w;
        c.change(w.v);
        const std::vector<float> env = app::timeline_loudness(w.v);
        // Guards the reads of values 10 and 25 below.
        ASSERT_EQ(env.size(), 60u);
        EXPECT_GE(env[10], c.lo);
        EXPECT_LE(env[10], c.hi);
        // A row whose low bound is 1 expects 1 along the whole timeline, here too. The other rows
        // expect 0, including the one with volume 0, which is silent everywhere.
        EXPECT_EQ(env[25], c.lo == 1.0f ? 1.0f : 0.0f);  // in the silence
    }
}

}  // namespace
}  // namespace transcript_edit_test
