// One caption style for every spoken caption, and the chapters state, on headless views.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/text_style.hpp"
#include "core/ids.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace caption_edits_test {
namespace {

using namespace opstest;

// Checks the caption edits and the chapters state on views without a window. The helpers build a 6
// s text track of three captions, and each test wraps such a project in its own TestView, so no
// state passes between tests. An edit is made by a direct call or through run_chat_step, then
// judged by what it left in the clips, the undo list and the edit state. Where an edit has nothing
// to change, the undo list must stay as it was.
core::CaptionClip caption(std::string id, double start, std::optional<std::string> origin = {}) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = "t1";
    c.start = start;
    c.duration = 2.0;
    c.origin = std::move(origin);
    c.words = {core::CaptionWord{"hello", 0.0, 0.5, {}}, core::CaptionWord{"there", 0.5, 1.0, {}}};
    return c;
}

// Two spoken captions and one lyric line on a text track.
core::Project captioned() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
    put(p, caption("k1", 0.0));
    put(p, caption("k2", 2.0));
    // The origin "lyrics" sets this line apart; k1 and k2 have no origin and still count as
    // spoken.
    put(p, caption("ly", 4.0, "lyrics"));
    return p;
}

TEST(CaptionStyle, SpokenCaptionsTakeTheStyleInOneStepAndLyricsKeepTheirs) {
    core::ScopedIdSeed seed(3);
    app::TestView v = app::TestView(captioned());
    core::TextStyle style = core::TextStyle::default_style();
    style.color = "#facc15";
    // Copied before the edit, so the later comparison is with the old style and not with whatever
    // the clip holds by then.
    const core::JsonValue lyric_style = project_of(v).clips.at("ly").get_if<core::CaptionClip>()->style;
    app::apply_caption_style(v, style);
    // Two clips change, yet one undo takes both back.
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    for (const char* id : {"k1", "k2"})
        EXPECT_EQ(project_of(v).clips.at(id).get_if<core::CaptionClip>()->style, style.to_value());
    EXPECT_EQ(project_of(v).clips.at("ly").get_if<core::CaptionClip>()->style, lyric_style);
    // The same style again changes nothing and records nothing.
    app::apply_caption_style(v, style);
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // With k1 and k2 gone the edit has no target, so the whole project must come out equal, not
    // just its undo list.
    core::Project lyrics_only = captioned();
    lyrics_only.clips.erase("k1");
    lyrics_only.clips.erase("k2");
    app::TestView l = app::TestView(lyrics_only);
    app::apply_caption_style(l, style);
    EXPECT_TRUE(history_of(l).undo.empty());
    EXPECT_EQ(project_of(l), lyrics_only);
}

TEST(CaptionStyle, TheStepNamesAPresetInAnyCaseAndAnswersWithItsOwnName) {
    core::ScopedIdSeed seed(3);
    const std::vector<core::CaptionStylePreset> presets = core::caption_style_presets();
    // Both presets[0] and presets[1] are read below, so a shorter list has to stop the test here.
    ASSERT_GE(presets.size(), 2u);
    const core::CaptionStylePreset& second = presets[1];
    std::string shouted;
    // toupper is undefined for a negative char, which a label byte outside ASCII can be, hence the
    // cast to unsigned char first.
    for (char c : second.label) shouted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    app::TestView v = app::TestView(captioned());
    const app::StepResult r =
        app::run_chat_step(v, {core::ChatAction::CaptionStyle, std::nullopt, "  " + shouted + " "});
    // The request came in capitals with spaces around it; the answer must carry the preset's label
    // as the preset spells it.
    EXPECT_EQ(r, app::StepResult::answer("Captions in the “" + second.label + "” style"));
    EXPECT_EQ(project_of(v).clips.at("k1").get_if<core::CaptionClip>()->style, second.style.to_value());

    const app::StepResult unknown =
        app::run_chat_step(v, {core::ChatAction::CaptionStyle, std::nullopt, "no such style"});
    EXPECT_FALSE(unknown.done);
    // rfind with position 0 matches at the start alone, so this checks a prefix and leaves the
    // rest of the sentence free.
    EXPECT_EQ(unknown.text.rfind("Which caption style? For example " + presets[0].label + ", " + presets[1].label, 0),
              0u);

    // Lyrics alone are not captions for the caption steps.
    core::Project lyrics_only = captioned();
    lyrics_only.clips.erase("k1");
    lyrics_only.clips.erase("k2");
    app::TestView l = app::TestView(lyrics_only);
    EXPECT_EQ(app::run_chat_step(l, {core::ChatAction::CaptionAnimation, std::nullopt, "pop"}),
              app::StepResult::refusal("There are no captions yet. Say “add captions” first."));
}

TEST(Chapters, AFailureClearsTheOldListNoteAndMarks) {
    app::TestView v = app::TestView(captioned());
    // All four fields are filled as if an earlier search had succeeded, so one that the failure
    // forgets to reset shows up below.
    edit_of(v).chapter_text = "0:00 Intro\n0:10 More";
    edit_of(v).chapter_note = "spaced evenly";
    edit_of(v).chapters_copied = true;
    edit_of(v).chapters_placed = true;
    app::find_chapters(v);  // 6 s of captions: too short for chapters
    EXPECT_TRUE(edit_of(v).chapter_text.empty());
    EXPECT_EQ(edit_of(v).chapter_note, std::nullopt);
    // Must hold before the chat step below, which reads the error through the optional.
    ASSERT_TRUE(edit_of(v).chapter_error.has_value());
    EXPECT_FALSE(edit_of(v).chapters_copied);
    EXPECT_FALSE(edit_of(v).chapters_placed);
    EXPECT_EQ(app::run_chat_step(v, {core::ChatAction::Chapters, std::nullopt, {}}),
              app::StepResult::refusal(*edit_of(v).chapter_error));
    // Neither the direct call nor the chat step may leave an undo step behind.
    EXPECT_TRUE(history_of(v).undo.empty());
}

}  // namespace
}  // namespace caption_edits_test
