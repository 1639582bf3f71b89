// Adding a title at the playhead and restyling the selected one from a style tile, on headless views.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/graphic.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ids.hpp"
#include "core/forms/text_style.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace title_add_test {
namespace {

using namespace opstest;

// A video "c1" 0..10 on v1 and the title "t" 1..3 on t1, styled in red with an infographic's drawing
// kept in its style object.
core::Project fixture() {
    core::Project p = empty_project();
    // The text track is listed before the video track, and the title lies over the first part of
    // the video: "t" runs 1..3 while "c1" runs 0..10.
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, opstest::media("c1", "v1", 0.0, 10.0));
    core::TextClip t = text("t", "t1", 1.0, 2.0);
    core::TextStyle red;
    red.color = "#ff0000";
    t.style = red.to_value();
    // The entry goes in after to_value() has built the object, because assigning the style
    // replaces the whole value. The string stands for a drawing, so the restyling test can see
    // whether an unrelated entry survives.
    t.style.as_object().insert("diagram", core::JsonValue("bars"));
    put(p, t);
    return p;
}

core::TextStyle big_yellow() {
    core::TextStyle s;
    s.color = "#ffff00";
    s.size = 0.09f;
    return s;
}

// Returns a reference into the view's own project, so it must not be read once that clip is
// removed. The id has to name a text clip: at() throws for an unknown id, and the result of get_if
// is dereferenced without a check.
const core::TextClip& title_of(const app::Vexel& v, const std::string& id) {
    return *project_of(v).clips.at(id).get_if<core::TextClip>();
}

TEST(AddTitle, AtThePlayheadInTheDefaultStyleSelectedAndStopped) {
    app::TestView v = app::TestView(fixture());
    // At 4.5 the title "t" (1..3) has ended, so a three-second title, 4.5..7.5, overlaps nothing
    // on t1.
    playback_of(v).playhead = 4.5;
    playback_of(v).playing = true;
    playback_of(v).playback_rate = 2.0;  // fast-forwarding
    selection_of(v).selected_clip = "c1";
    // The old title is a secondary selection here, which shows that adding replaces the main
    // selection and leaves this list alone.
    selection_of(v).also_selected = {"t"};
    const auto id = app::add_title(v, core::TextStyle::default_style(), app::new_title_text);
    ASSERT_TRUE(id);
    const core::TextClip& t = title_of(v, *id);
    EXPECT_EQ(t.text, "Your text here");
    EXPECT_DOUBLE_EQ(t.start, 4.5);
    EXPECT_DOUBLE_EQ(t.duration, 3.0);
    EXPECT_EQ(t.style, core::TextStyle::default_style().to_value());
    // The stored value is also read back over a plain TextStyle, so the check covers the trip
    // through JSON as well as the raw entries.
    EXPECT_EQ(core::TextStyle::merge_json(core::TextStyle{}, t.style), core::TextStyle::default_style());
    EXPECT_EQ(selection_of(v).selected_clip, *id);
    EXPECT_EQ(app::selection_noun(v), "Title");  // its style's empty graphic makes no shape of it
    EXPECT_EQ(selection_of(v).also_selected, (std::vector<std::string>{"t"}));  // the rest stays selected
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_EQ(playback_of(v).playback_rate, 1.0);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    // Comparing whole projects shows that one undo takes back everything the add changed, not just
    // the clip. The reference t is not used after the undo, since its clip is gone by then.
    EXPECT_EQ(project_of(v), fixture());
}

// On a large project the new title's free text track is found through the index the timeline draws
// from: at every place (over a title, beside one, in a gap, where both text tracks are taken and a new
// one is made) it goes where the walk of every clip puts it.
TEST(AddTitle, OnALargeProjectTheFreeTextTrackReadThroughTheDrawnIndexIsTheOneTheWalkFinds) {
    core::Project p = fixture();
    // The second text track goes in front, making the order t2, t1, v1. With "u" at 2..6 on t2 and
    // "t" at 1..3 on t1, a three-second title at 0.0 would overlap a clip on both.
    p.tracks.insert(p.tracks.begin(), track("t2", TrackKind::Text));
    // One-second clips laid end to end from 10 to 3010, so they follow "c1" on v1 without
    // overlapping it.
    for (int i = 0; i < 3000; ++i) put(p, opstest::media("m" + std::to_string(i), "v1", 10.0 + i, 1.0));
    put(p, text("u", "t2", 2.0, 4.0));
    // Both views start from the same project and get the same additions. They are kept through the
    // loop, so later playheads also meet the titles and infographics added at earlier ones.
    app::TestView drawn = app::TestView(p);
    app::TestView walked = app::TestView(p);
    for (const double at : {0.0, 1.0, 1.5, 3.0, 4.5, 2.5, 5.0, 100.0, 100.5, 2.0}) {
        playback_of(drawn).playhead = playback_of(walked).playhead = at;
        (void)app::clip_index(drawn);  // as the frame before the press leaves it
        // The comparison depends on this: without a current index in the drawn view, the two adds
        // would not be taking different routes to the free track. The loop asks for an index on
        // this view alone.
        ASSERT_TRUE(app::current_clip_index(drawn));
        std::optional<std::string> a, b;
        {
            // The same seed is used for both views, so the new clips get equal ids and the
            // projects can be compared as a whole. The scope ends before the other view's add,
            // which starts again from the seed.
            core::ScopedIdSeed ids(7);
            a = app::add_title(drawn, core::TextStyle::default_style(), app::new_title_text);
        }
        {
            core::ScopedIdSeed ids(7);
            b = app::add_title(walked, core::TextStyle::default_style(), app::new_title_text);
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b) << at;
        EXPECT_EQ(project_of(drawn).clips.at(*a).track_id(), project_of(walked).clips.at(*b).track_id()) << at;
        // The comparison is made inside EXPECT_TRUE, so a failure prints the playhead and not two
        // projects with thousands of clips.
        EXPECT_TRUE(project_of(drawn) == project_of(walked)) << at;
        // An infographic finds its text track the same way.
        (void)app::clip_index(drawn);
        {
            // The title just added has changed the project, which is why the index is asked for
            // again before this add. As above, one seed serves both views.
            core::ScopedIdSeed ids(9);
            app::edit_with_undo_add_infographic(drawn, 1);
        }
        {
            core::ScopedIdSeed ids(9);
            app::edit_with_undo_add_infographic(walked, 1);
        }
        EXPECT_TRUE(project_of(drawn) == project_of(walked)) << "the infographic at " << at;
    }
}

// A drawn graphic names the clip a shape; an infographic is found in its style or, in older
// documents, in the clip's open keys.
TEST(AddTitle, ATextClipIsNamedByWhatItDraws) {
    enum class Holds { Nothing, Graphic, DiagramInStyle, DiagramInExtras };
    const std::pair<Holds, const char*> cases[] = {{Holds::Nothing, "Title"},
                                                   {Holds::Graphic, "Shape or arrow"},
                                                   {Holds::DiagramInStyle, "Infographic"},
                                                   {Holds::DiagramInExtras, "Infographic"}};
    const core::JsonObject diagram = core::diagram_extras(core::diagram_sample_texts(core::DiagramKind::Flow));
    for (const auto& [holds, label] : cases) {
        core::Project p = fixture();
        core::TextStyle style;
        // A default-built Graphic is enough: what counts is that the optional holds one, not what
        // it draws.
        if (holds == Holds::Graphic) style.graphic = core::Graphic{};
        core::TextClip& t = *p.clips.at("t").get_if<core::TextClip>();
        // This replaces the fixture's whole style, including its "diagram" entry. If that entry
        // stayed, the Nothing case would not be a plain title. The diagram below must therefore be
        // set after this line.
        t.style = style.to_value();
        if (holds == Holds::DiagramInStyle) t.style.as_object().set("diagram", *diagram.find("diagram"));
        // Here the style has no diagram at all, so the noun can come from nothing but the clip's
        // extra keys.
        if (holds == Holds::DiagramInExtras) t.extra = diagram;
        app::TestView v = app::TestView(p);
        selection_of(v).selected_clip = "t";
        EXPECT_EQ(app::selection_noun(v), label) << label;
    }
}

TEST(AddTitle, RestylingKeepsTextTimingAndOtherStyleEntries) {
    app::TestView v = app::TestView(fixture());
    selection_of(v).selected_clip = "t";
    // The last argument is the text for a newly added title. A plain title is selected, so it is
    // restyled and keeps its own words.
    app::apply_title_style(v, big_yellow(), "🔔 Subscribe");
    const core::TextClip& t = title_of(v, "t");
    EXPECT_EQ(t.text, "title");
    EXPECT_DOUBLE_EQ(t.start, 1.0);
    EXPECT_DOUBLE_EQ(t.duration, 2.0);
    // Merging gives the known style fields, which must equal the tile's. The foreign "diagram"
    // entry is checked separately below.
    EXPECT_EQ(core::TextStyle::merge_json(core::TextStyle{}, t.style), big_yellow());
    const core::JsonValue* diagram = t.style.as_object().find("diagram");
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(*diagram, core::JsonValue("bars"));
    // Still "c1" and "t": the tile restyled the title and added none.
    EXPECT_EQ(project_of(v).clips.size(), 2u);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // The same style again changes nothing and records nothing.
    app::apply_title_style(v, big_yellow(), "🔔 Subscribe");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    EXPECT_EQ(title_of(v, "t").style, fixture().clips.at("t").get_if<core::TextClip>()->style);
}

TEST(AddTitle, ATileWithoutAPlainTitleSelectedAddsOne) {
    core::Project with_graphic = fixture();
    core::TextClip g = text("g", "t1", 5.0, 2.0);
    core::TextStyle shape;
    shape.graphic = core::Graphic{};
    g.style = shape.to_value();
    // "g" covers 5..7 on t1, so in the case that uses this project the playhead at 6.0 falls
    // inside it.
    put(with_graphic, g);
    struct Case {
        const char* name;
        core::Project project;
        std::optional<std::string> selected;
        std::vector<std::string> also;
    };
    // The last case has a plain title as its main selection, yet the graphic selected along with
    // it is enough to make the tile add a title. In the third, the selected id names no clip in
    // the project.
    const Case cases[] = {{"nothing selected", fixture(), std::nullopt, {}},
                          {"a video selected", fixture(), "c1", {}},
                          {"a title gone", fixture(), "missing", {}},
                          {"a graphic selected with the title", with_graphic, "t", {"g"}}};
    for (const Case& c : cases) {
        app::TestView v = app::TestView(c.project);
        playback_of(v).playhead = 6.0;
        selection_of(v).selected_clip = c.selected;
        selection_of(v).also_selected = c.also;
        app::apply_title_style(v, big_yellow(), "🔔 Subscribe");
        ASSERT_EQ(project_of(v).clips.size(), c.project.clips.size() + 1) << c.name;
        ASSERT_TRUE(selection_of(v).selected_clip) << c.name;
        const core::TextClip& added = title_of(v, *selection_of(v).selected_clip);
        EXPECT_EQ(added.text, "🔔 Subscribe") << c.name;
        EXPECT_DOUBLE_EQ(added.start, 6.0) << c.name;
        EXPECT_EQ(core::TextStyle::merge_json(core::TextStyle{}, added.style), big_yellow()) << c.name;
        // The existing title keeps its style, even in the case where it is the selected clip. The
        // temporary view lives until the comparison is done, so the reference into it stays valid.
        EXPECT_EQ(title_of(v, "t").style, title_of(app::TestView(c.project), "t").style) << c.name;
    }
}

TEST(AddTitle, TileTexts) {
    struct Case {
        const char* tile;
        const char* brand;
        const char* text;
    };
    // Like, Follow and Subscribe have fixed words, and a brand does not alter them. "My brand"
    // uses the brand with blanks trimmed at both ends, including Unicode ones such as U+00A0 and
    // U+3000, and falls back to the default words when nothing is left. "Bold" ignores the brand.
    const Case cases[] = {{"Like", "", "👍 Like"},
                          {"Follow", "", "❤ Follow"},
                          {"Subscribe", "x", "🔔 Subscribe"},
                          {"My brand", "  Acme Co \t", "Acme Co"},
                          {"My brand", "   ", "Your text here"},
                          {"My brand", "\u00a0Ada\u3000", "Ada"},
                          {"My brand", "\u2003", "Your text here"},
                          {"My brand", "", "Your text here"},
                          {"Bold", "Acme", "Your text here"}};
    for (const Case& c : cases) EXPECT_EQ(app::title_tile_text(c.tile, c.brand), c.text) << c.tile << "|" << c.brand;
}

}  // namespace
}  // namespace title_add_test
