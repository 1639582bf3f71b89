// The captions as a whole: subtitle text, spoken captions, one animation for all, colour roles.
#include <gtest/gtest.h>

#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace caption_ops_test {
namespace {

// Checks the operations that treat a project's captions as one set, and the colour roles of a text
// style. Clips go straight into the project's map, with no track set, before a TestView takes the
// project. Subtitle text covers lyrics too, while the animation and has_spoken_captions leave them
// out, so a lyric line stands among the captions in both tests.
core::Clip caption(std::string id, double start, double length, std::vector<std::string> words,
                   std::optional<std::string> origin = std::nullopt) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.start = start;
    c.duration = length;
    c.origin = std::move(origin);
    // The words all get the same times, as the subtitle times expected below follow from the
    // clip's start and duration.
    for (auto& w : words) c.words.push_back(core::CaptionWord{std::move(w), 0, 0.5, {}});
    return core::Clip(std::move(c));
}

TEST(CaptionOps, SubtitleTextSkipsBlankCaptionsAndSortsByStart) {
    core::Project p = core::new_project("P");
    app::TestView empty = app::TestView(p);
    EXPECT_EQ(app::captions_srt(empty), "");
    EXPECT_FALSE(app::has_spoken_captions(empty));

    // Ids and starts are in different orders on purpose: "b" at 0.5 s must come before "a" at 2.0
    // s. The blank "c" at 1.0 s lies between them and must not use up a number, so the cues run 1,
    // 2, 3. For "b", 0.5 + 1.0 gives the end 00:00:01,500.
    p.clips.emplace("a", caption("a", 2.0, 1.0, {"second", "line"}));
    p.clips.emplace("b", caption("b", 0.5, 1.0, {"first"}));
    p.clips.emplace("c", caption("c", 1.0, 1.0, {"", ""}));
    p.clips.emplace("d", caption("d", 4.0, 1.5, {"la", "la"}, "lyrics"));
    app::TestView v = app::TestView(p);
    EXPECT_EQ(app::captions_srt(v),
              "1\n00:00:00,500 --> 00:00:01,500\nfirst\n\n"
              "2\n00:00:02,000 --> 00:00:03,000\nsecond line\n\n"
              "3\n00:00:04,000 --> 00:00:05,500\nla la\n");
    EXPECT_TRUE(app::has_spoken_captions(v));
}

TEST(CaptionOps, OneAnimationForEverySpokenCaptionIsOneUndoStep) {
    core::Project p = core::new_project("P");
    p.clips.emplace("a", caption("a", 0, 1, {"hi"}));
    p.clips.emplace("b", caption("b", 1, 1, {"there"}));
    p.clips.emplace("lyric", caption("lyric", 2, 1, {"la"}, "lyrics"));
    app::TestView v = app::TestView(p);
    app::set_caption_animation(v, core::Anim::Pop);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // Looks the clip up again on each call, so the same lambda reads the state before and after
    // the undo. The stored style is laid over the uppercase default, which fills in what the clip
    // doesn't set.
    auto style_of = [&](const char* id) {
        return core::TextStyle::merge_json(core::TextStyle::uppercase_default(),
                                           project_of(v).clips.at(id).get_if<core::CaptionClip>()->style);
    };
    EXPECT_EQ(style_of("a").anim_in, core::Anim::Pop);
    // Setting the animation must not cost the caption its uppercase base.
    EXPECT_TRUE(style_of("a").uppercase);
    EXPECT_EQ(style_of("b").anim_in, core::Anim::Pop);
    EXPECT_EQ(style_of("lyric").anim_in, core::Anim::None);
    // A single undo has to bring the old animation back, as both captions changed in one step.
    app::undo(v);
    EXPECT_EQ(style_of("a").anim_in, core::Anim::None);

    // Only lyrics lines: nothing changes and no step is recorded.
    core::Project lyrics = core::new_project("L");
    lyrics.clips.emplace("lyric", caption("lyric", 2, 1, {"la"}, "lyrics"));
    app::TestView l = app::TestView(lyrics);
    EXPECT_FALSE(app::has_spoken_captions(l));
    app::set_caption_animation(l, core::Anim::Fade);
    EXPECT_TRUE(history_of(l).undo.empty());
}

TEST(CaptionOps, ColourRolesPickTheirColour) {
    core::TextStyle s;
    s.set_colour_by_role("hl", "#ff0000");
    s.set_colour_by_role("hlbox", "#00ff00");
    s.set_colour_by_role("box", "#0000ff");
    EXPECT_EQ(s.highlight, "#ff0000");
    EXPECT_EQ(s.highlight_box, "#00ff00");
    EXPECT_EQ(s.background, "#0000ff");
    // None of the three roles may touch the letter colour itself.
    EXPECT_EQ(s.color, "#ffffff");
}

}  // namespace
}  // namespace caption_ops_test
