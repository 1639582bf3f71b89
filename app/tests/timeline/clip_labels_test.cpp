/*
 * Builds small projects in memory and checks three things the timeline reads from them: the label
 * of a clip, the stops of the playhead and the ids in the selection. Each test fills a
 * core::Project first, then makes an app::TestView from it and calls the app functions on that
 * view. The label test is a table of clips and expected strings, while the other two set or move
 * state in the view and read it back. The helpers at the top build the clips, and the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexel/timeline/clip_labels.hpp"
#include "core/json.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"

namespace clip_labels_test {
namespace {

core::Clip media(std::string id, std::string asset, double start, double length) {
    core::MediaClip c;
    c.id = std::move(id);
    c.asset_id = std::move(asset);
    c.start = start;
    c.duration = length;
    return core::Clip(std::move(c));
}

// Start and duration stay at the TextClip defaults, since the tests that use this look at the
// words, the style or the id, not at the time.
core::Clip text(std::string id, std::string words, core::JsonValue style = {}) {
    core::TextClip c;
    c.id = std::move(id);
    c.text = std::move(words);
    c.style = std::move(style);
    return core::Clip(std::move(c));
}

// "paper" goes beside "graphic" in the style, not inside it, so one clip can carry both and the
// table can check which of them names it.
core::JsonValue graphic_style(core::JsonObject graphic, bool paper = false) {
    core::JsonObject style;
    style.set("graphic", core::JsonValue(std::move(graphic)));
    if (paper) style.set("paper", core::JsonValue(true));
    return core::JsonValue(std::move(style));
}

TEST(ClipLabels, NameEachKindOfClip) {
    core::Project p = core::new_project("L");
    core::Asset a;
    a.id = "a1";
    a.name = "beach.mp4";
    p.assets.emplace("a1", a);
    app::TestView v = app::TestView(p);

    // The asset "a1" exists, so without the range effect this clip would be labelled beach.mp4;
    // the effect's name has to win over the file's.
    core::Clip glitchy = media("m2", "a1", 0, 1);
    glitchy.extra().set("rangeEffect", core::JsonValue(core::JsonObject{{"kind", core::JsonValue("glitch")}}));
    core::CaptionClip cap;
    cap.words = {core::CaptionWord{.text = "so"}, core::CaptionWord{.text = "cool"}};
    core::BleepClip bleep;
    bleep.sound = "quack";

    struct Case {
        const char* what;
        core::Clip clip;
        std::string label;
    };
    // Blank text adds no suffix: "  " on an arrow gives "Arrow", not "Arrow - ". A graphic's words
    // are trimmed, so " Sale today " becomes "Box - Sale today", while a plain title keeps its
    // spaces.
    const std::vector<Case> cases{
        {"media", media("m1", "a1", 0, 1), "beach.mp4"},
        {"media of a removed asset", media("m3", "gone", 0, 1), "Missing media"},
        {"media with a part effect", glitchy, "Glitch (part)"},
        {"plain title", text("t1", "  Hello "), "  Hello "},
        {"box with text", text("t2", " Sale today ", graphic_style({{"kind", core::JsonValue("rect")}})),
         "Box - Sale today"},
        {"pill", text("t3", "", graphic_style({{"kind", core::JsonValue("rect")}, {"round", core::JsonValue(1.0)}})),
         "Pill"},
        {"arrow with blank text",
         text("t4", "  ", graphic_style({{"kind", core::JsonValue("line")}, {"headEnd", core::JsonValue(true)}})),
         "Arrow"},
        {"number",
         text("t5", "3", graphic_style({{"kind", core::JsonValue("star")}, {"count", core::JsonValue(true)}})),
         "Number - 3"},
        {"paper wins", text("t6", "", graphic_style({{"kind", core::JsonValue("ellipse")}}, true)), "Paper"},
        {"caption", core::Clip(cap), "so cool"},
        {"shape", core::Clip(core::ShapeClip{}), "Shape"},
        {"bleep", core::Clip(bleep), "Quack"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::clip_label(v, c.clip), c.label) << c.what;
}

TEST(EditPoints, JumpBetweenClipEdgesAndMarkersButNotCaptions) {
    core::Project p = core::new_project("J");
    p.clips.emplace("a", media("a", "x", 0, 4));
    p.clips.emplace("b", media("b", "x", 4, 6));  // ends at 10
    // The caption runs from 2 to 3, inside the first clip, so a stop at either time would show up
    // in both lists below.
    core::CaptionClip cap;
    cap.id = "c";
    cap.start = 2;
    cap.duration = 1;
    p.clips.emplace("c", core::Clip(cap));
    p.markers.push_back(core::Marker{.id = "m", .time = 7.5});
    app::TestView v = app::TestView(p);

    std::vector<double> forward;
    for (int i = 0; i < 5; ++i) {
        app::jump_to_edit_point(v, true);
        forward.push_back(playhead_of(v));
    }
    // The end of "a" and the start of "b" are both 4 and make one stop. After 10, the last edge,
    // further jumps leave the playhead there.
    EXPECT_EQ(forward, (std::vector<double>{4, 7.5, 10, 10, 10}));
    std::vector<double> back;
    for (int i = 0; i < 5; ++i) {
        app::jump_to_edit_point(v, false);
        back.push_back(playhead_of(v));
    }
    EXPECT_EQ(back, (std::vector<double>{7.5, 4, 0, 0, 0}));
    // Exactly on an end, forward goes on to the next point rather than to that end again.
    playhead_of(v) = 4.0000005;
    app::jump_to_edit_point(v, true);
    EXPECT_EQ(playhead_of(v), 7.5);
}

TEST(Selection, MediaClipIdsKeepTheSelectionOrder) {
    core::Project p = core::new_project("S");
    p.clips.emplace("v1", media("v1", "x", 0, 1));
    p.clips.emplace("v2", media("v2", "x", 1, 1));
    p.clips.emplace("t1", text("t1", "Title"));
    app::TestView v = app::TestView(p);
    EXPECT_TRUE(app::selected_media_clip_ids(v).empty());
    selection_of(v).selected_clip = "t1";
    // "deleted" names no clip in the project and must drop out; "t1" is also the main selection
    // and must be listed once. The main selection comes first, and v1 precedes v2 although v2 is
    // named first here.
    selection_of(v).also_selected = {"v2", "deleted", "t1", "v1"};
    EXPECT_EQ(app::selected_clip_ids(v), (std::vector<std::string>{"t1", "v1", "v2"}));
    EXPECT_EQ(app::selected_media_clip_ids(v), (std::vector<std::string>{"v1", "v2"}));
}

}  // namespace
}  // namespace clip_labels_test
