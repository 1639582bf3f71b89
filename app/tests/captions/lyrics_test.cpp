// Lyric captions: lines spread over the song as one undo step, a timing by taps as the song plays, the
// look applied to lyrics already made, and the sentences for missing lines or song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/lyrics.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace lyrics_test {
namespace {

// A 20 s song on the audio track from 2 s, inside a 30 s video.
struct Song {
    shell_test::TempDir dir;
    app::TestView v = make(dir);

    static app::TestView make(const shell_test::TempDir& dir) {
        using namespace opstest;
        core::Project p = core::new_project("Song");
        p.assets.emplace("v", asset("v", AssetKind::Video, 30.0, true, "talk.mp4"));
        p.assets.emplace("s", asset("s", AssetKind::Audio, 20.0, true, "song.mp3"));
        put(p, opstest::media("c1", p.tracks[1].id, 0.0, 30.0, "v"));
        put(p, opstest::media("m1", p.tracks[2].id, 2.0, 20.0, "s"));
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    std::vector<const core::CaptionClip*> lyrics() const {
        std::vector<const core::CaptionClip*> out;
        for (const auto& [id, c] : project_of(v).clips) {
            const auto* caption = c.get_if<core::CaptionClip>();
            if (caption != nullptr && caption->origin == "lyrics") out.push_back(caption);
        }
        std::ranges::sort(out, [](auto* a, auto* b) { return a->start < b->start; });
        return out;
    }
};

TEST(Lyrics, SpreadOverTheSongIsOneStepAndTheLookFollows) {
    Song s;
    captions_of(s.v).lyrics.text = "First line here\r\n\n  second line  \nthird";
    EXPECT_EQ(app::lyric_lines(s.v), (std::vector<std::string>{"First line here", "second line", "third"}));
    const std::size_t undo = history_of(s.v).undo.size();
    app::spread_lyrics_evenly(s.v);
    EXPECT_EQ(history_of(s.v).undo.size(), undo + 1);
    EXPECT_EQ(status_of(s.v).text, "Lyrics added: 3 lines. Undo takes them away.");
    const auto lines = s.lyrics();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0]->start, 2.0);
    EXPECT_NEAR(lines[1]->start, 2.0 + 20.0 / 3, 1e-9);

    // A motion chosen afterwards restyles the lines made, as one more step.
    app::set_lyrics_motion(s.v, 0);  // Rolling: slide in, roll up
    EXPECT_EQ(history_of(s.v).undo.size(), undo + 2);
    const core::TextStyle style = core::TextStyle::merge_json(core::TextStyle{}, s.lyrics()[0]->style);
    EXPECT_EQ(style.anim_in, core::Anim::Slide);
    EXPECT_EQ(style.anim_out, core::Anim::RollUp);
    app::undo(s.v);
    app::undo(s.v);
    EXPECT_TRUE(s.lyrics().empty());
}

TEST(Lyrics, TapsTimeEachLineAsTheSongPlays) {
    Song s;
    captions_of(s.v).lyrics.text = "one\ntwo\nthree";
    app::begin_lyrics_timing(s.v);
    ASSERT_TRUE(captions_of(s.v).lyrics.taps);
    EXPECT_DOUBLE_EQ(playback_of(s.v).playhead, 2.0);  // the song's start
    ASSERT_TRUE(playback_of(s.v).playing);
    for (const double t : {3.0, 6.0, 9.5}) {
        playback_of(s.v).playhead = t;
        app::tap_lyric_line(s.v);
    }
    EXPECT_FALSE(captions_of(s.v).lyrics.taps);
    EXPECT_FALSE(playback_of(s.v).playing);
    const auto lines = s.lyrics();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0]->start, 3.0);
    EXPECT_NEAR(lines[0]->start + lines[0]->duration, 5.95, 1.0 / 30);  // on the frame grid
    EXPECT_DOUBLE_EQ(lines[2]->start, 9.5);

    // The song stopping cancels a timing with its sentence.
    app::begin_lyrics_timing(s.v);
    app::stop_playback(s.v);
    app::tap_lyric_line(s.v);
    EXPECT_FALSE(captions_of(s.v).lyrics.taps);
    EXPECT_EQ(status_of(s.v).text,
              "The song stopped, so the timing was cancelled. Start again with \u201cTap to time it\u201d.");

    // Another project opened during a timing ends it: no tap makes lines there.
    app::begin_lyrics_timing(s.v);
    ASSERT_TRUE(captions_of(s.v).lyrics.taps);
    app::adopt_project(s.v, core::new_project("Other"), false);
    EXPECT_FALSE(captions_of(s.v).lyrics.taps);
}

TEST(Lyrics, MissingLinesOrSongAreSaid) {
    Song s;
    app::spread_lyrics_evenly(s.v);
    EXPECT_EQ(status_of(s.v).text, "Paste the lyrics first.");
    captions_of(s.v).lyrics.text = "la la";
    project_of(s.v).clips.clear();
    app::begin_lyrics_timing(s.v);
    EXPECT_EQ(status_of(s.v).text, "Add the song to the timeline first.");
    EXPECT_FALSE(captions_of(s.v).lyrics.taps);
}

TEST(Lyrics, TheSongIsTheSelectedClipUnlessAPictureElseTheLongestSound) {
    using namespace opstest;
    core::Project p = core::new_project("Spans");
    p.assets.emplace("v", asset("v", AssetKind::Video, 30.0, true, "talk.mp4"));
    p.assets.emplace("s", asset("s", AssetKind::Audio, 20.0, true, "song.mp3"));
    p.assets.emplace("p", asset("p", AssetKind::Image, 0.0, false, "photo.png"));
    put(p, opstest::media("c1", p.tracks[1].id, 20.0, 10.0, "v"));
    put(p, opstest::media("ph", p.tracks[1].id, 0.0, 5.0, "p"));
    put(p, opstest::media("m1", p.tracks[2].id, 2.0, 12.0, "s"));
    put(p, opstest::media("m2", p.tracks[2].id, 15.0, 12.0, "s"));
    // A sound file's clip on a video track is a song too; a video's clip on the audio track is not.
    put(p, opstest::media("m0", p.tracks[1].id, 40.0, 8.0, "s"));
    put(p, opstest::media("va", p.tracks[2].id, 50.0, 14.0, "v"));
    app::TestView v = app::TestView(std::move(p));
    struct Case {
        std::optional<std::string> selected;
        std::pair<double, double> span;
    };
    for (const Case& c : {Case{"c1", {20.0, 30.0}},    // a selected video clip, though a longer song is there
                          Case{"ph", {15.0, 27.0}},    // a photo is passed over; of equal songs the later id
                          Case{"gone", {15.0, 27.0}},  // a selection no longer in the project
                          Case{std::nullopt, {15.0, 27.0}}}) {
        selection_of(v).selected_clip = c.selected;
        EXPECT_EQ(app::song_span(v), c.span) << c.selected.value_or("none");
    }
    // Without sound clips: the whole video; an empty one is too short to time.
    erase_if(project_of(v).clips, [](const auto& c) { return c.first.starts_with("m"); });
    selection_of(v).selected_clip.reset();
    EXPECT_EQ(app::song_span(v), (std::pair{0.0, 64.0}));
    project_of(v).clips.clear();
    EXPECT_EQ(app::song_span(v), (std::pair{0.0, 0.0}));
    captions_of(v).lyrics.text = " \n  \t\n";
    app::begin_lyrics_timing(v);
    EXPECT_EQ(status_of(v).text, "Paste the lyrics first.");
    captions_of(v).lyrics.text = "la la";
    app::begin_lyrics_timing(v);
    EXPECT_EQ(status_of(v).text, "Add the song to the timeline first.");
    EXPECT_FALSE(playback_of(v).playing);
}

}  // namespace
}  // namespace lyrics_test
