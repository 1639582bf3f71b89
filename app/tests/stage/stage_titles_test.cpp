// Titles over the stage: which layers show and how, which are drawn into the cached image and how
// often, live text sizes and karaoke colour, and typing a title's words straight into the picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/tests/kit_fixture.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layout.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace stage_titles_test {
namespace {

using namespace opstest;

// The clip goes on track "t1", so a project that takes it needs a text track of that id. The style
// is stored in its value form, as a clip holds it, not as a TextStyle.
core::TextClip title(std::string id, double start, double length, std::string words, core::TextStyle style) {
    core::TextClip t = text(std::move(id), "t1", start, length);
    t.text = std::move(words);
    t.style = style.to_value();
    return t;
}

// The one title "t" starts at 1.0 and lasts 4.0 s, so it covers 1.0 to 5.0. The playheads in the
// tests below are picked against that span: 1.05 is just inside it, 6.0 is past its end.
core::Project titled(core::TextStyle style) {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text)};
    put(p, title("t", 1.0, 4.0, "Hello there", style));
    return p;
}

TEST(TitleSplit, StyledWhenTheRendererMustDrawIt) {
    struct Case {
        const char* what;
        // A plain function pointer, so the setters in the table can't capture anything.
        void (*set)(core::TextStyle&);
        bool styled;
    };
    const Case cases[] = {
        {"plain", [](core::TextStyle&) {}, false},
        {"fade in", [](core::TextStyle& s) { s.anim_in = core::Anim::Fade; }, false},
        {"typewriter in", [](core::TextStyle& s) { s.anim_in = core::Anim::Typewriter; }, true},
        {"glitch out", [](core::TextStyle& s) { s.anim_out = core::Anim::Glitch; }, true},
        {"wiggle", [](core::TextStyle& s) { s.motion = core::Loop::Wiggle; }, true},
        {"pulse", [](core::TextStyle& s) { s.motion = core::Loop::Pulse; }, false},
        {"box colour", [](core::TextStyle& s) { s.background = "#000000"; }, true},
        {"word box", [](core::TextStyle& s) { s.highlight_box = "#ff0000"; }, true},
        {"word colour only", [](core::TextStyle& s) { s.highlight = "#ff0000"; }, false},
        {"pill without a box", [](core::TextStyle& s) { s.shape = core::StyleShape::Pill; }, true},
        {"accent", [](core::TextStyle& s) { s.accent = core::Accent::Bar; }, true},
        {"box minimum", [](core::TextStyle& s) { s.box_min = 0.1f; }, true},
        {"paper", [](core::TextStyle& s) { s.paper = true; }, true},
        // Interface text has no letter spacing: the renderer draws spaced titles.
        {"letter spacing", [](core::TextStyle& s) { s.letter_spacing = 0.2f; }, true},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case keeps one case's setting from leaking into the next, and
        // makes the default style the starting point: the "plain" case proves that this default
        // needs no renderer.
        media::TextLayer layer;
        c.set(layer.style);
        EXPECT_EQ(app::text_layer_is_styled(layer), c.styled) << c.what;
    }
    // Only the middle layer gets a box, so the split has to lift "b" out and keep "a" and "c" in
    // their order.
    std::vector<media::TextLayer> layers(3);
    layers[0].text = "a";
    layers[1].text = "b";
    layers[1].style.background = "#000000";
    layers[2].text = "c";
    const auto split = app::split_text_layers(layers);
    ASSERT_EQ(split.plain.size(), 2u);
    EXPECT_EQ(split.plain[1].text, "c");
    EXPECT_EQ(split.styled.size(), 1u);
}

TEST(TitleImage, DrawnOnceWhileThePlayheadMovesAgainOnResizeAndFreedWhenItLeaves) {
    core::TextStyle boxed;
    boxed.background = "#202020";
    app::TestView v = app::TestView(titled(boxed));
    // The playhead runs from 1.5 to 3.48, within the title throughout. The layers are built anew
    // in each round, so reuse of the image has to depend on what they hold and not on which vector
    // holds them.
    for (int i = 0; i < 100; ++i) {
        playback_of(v).playhead = 1.5 + i * 0.02;
        const auto split = app::split_text_layers(app::stage_text_layers(v, playback_of(v).playhead));
        ASSERT_EQ(split.styled.size(), 1u);
        ASSERT_TRUE(app::styled_text_image(v, split.styled, 360, 640).has_value());
    }
    EXPECT_EQ(stage_of(v).text_images_made, 1u);
    // The image has two pixels for each unit of the preview: 360 wide gives 720 here, and 642 high
    // gives 1284 below.
    EXPECT_EQ(stage_of(v).text_layer_cache->width, 720u);
    const auto split = app::split_text_layers(app::stage_text_layers(v, playback_of(v).playhead));
    (void)app::styled_text_image(v, split.styled, 361, 642);
    EXPECT_EQ(stage_of(v).text_images_made, 2u);
    EXPECT_EQ(stage_of(v).text_layer_cache->height, 1284u);
    // The title ends: nothing to draw, the image goes.
    playback_of(v).playhead = 6.0;
    // At 6.0 the title is over and the styled list is empty. The call with that empty list is what
    // drops the cached image, so a caller has to make it even when there is nothing to draw.
    const auto after = app::split_text_layers(app::stage_text_layers(v, playback_of(v).playhead));
    EXPECT_FALSE(app::styled_text_image(v, after.styled, 361, 642).has_value());
    EXPECT_FALSE(stage_of(v).text_layer_cache.has_value());
    // A preview under a pixel draws nothing either.
    playback_of(v).playhead = 2.0;
    // `split` still holds the boxed layer from before, so the empty result comes from the width of
    // 0.7 and not from an empty list. The count stays at 2: no image was made for it.
    EXPECT_FALSE(app::styled_text_image(v, split.styled, 0.7f, 640).has_value());
    EXPECT_EQ(stage_of(v).text_images_made, 2u);
}

// The layers are asked for at the same moment each time, 0.05 s into the title, so a change in
// opacity can only come from the selection, playing or the hovered choice.
TEST(TitleLayers, ASelectedTitleRestsWhileStoppedAndAnimatesWhilePlaying) {
    core::TextStyle typed;
    typed.anim_in = core::Anim::Fade;
    app::TestView v = app::TestView(titled(typed));
    const double early = 1.05;  // inside the fade-in
    const auto faded = app::stage_text_layers(v, early);
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_LT(faded[0].opacity, 1.0f);
    app::select_only(v, "t");
    const auto rest = app::stage_text_layers(v, early);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_FLOAT_EQ(rest[0].opacity, 1.0f);
    playback_of(v).playing = true;
    // The title is still selected here: playing wins over the resting state that selection gives.
    EXPECT_LT(app::stage_text_layers(v, early)[0].opacity, 1.0f);
    playback_of(v).playing = false;
    // Hovering an animation choice previews it on the selection without touching the project.
    const core::Project before = project_of(v);
    // The preview holds a side and the animation's number as a byte, hence the cast from the enum.
    text_tool_of(v).anim_preview = std::pair{app::AnimSide::in, static_cast<std::uint8_t>(core::Anim::Typewriter)};
    const auto hovered = app::stage_text_layers(v, early);
    ASSERT_EQ(hovered.size(), 1u);
    // The clip itself still has Fade; only the layer built for the stage carries the hovered
    // animation.
    EXPECT_EQ(hovered[0].style.anim_in, core::Anim::Typewriter);
    EXPECT_EQ(hovered[0].text, "Hello there");  // at rest: the whole text
    EXPECT_TRUE(project_of(v) == before);
    // A selected id whose clip is gone changes nothing.
    selection_of(v).selected_clip = "gone";
    // The hover preview is cleared as well, so the fade seen next is the clip's own, back because
    // the selected id no longer matches the title.
    text_tool_of(v).anim_preview.reset();
    EXPECT_LT(app::stage_text_layers(v, early)[0].opacity, 1.0f);
}

// ----- live text -----

// The text leaves under an element, in tree order.
void texts_of(const gui::ElementNode& n, std::vector<const gui::ElementNode*>& out) {
    // The pointers lead into the element tree and are good only while the element that owns it
    // lives. That is why the tests keep each rendered element in a named variable until its leaves
    // are checked.
    if (n.kind == gui::NodeKind::Text) out.push_back(&n);
    for (const auto& c : n.children) texts_of(*c, out);
}

// The font size, in px, of the first element under `n` that sets one (the title's text).
std::optional<float> text_size_of(const gui::ElementNode& n) {
    // An element's own size is taken before its children are searched. With no size anywhere the
    // result is empty, which the callers turn into 0 so that their comparison fails.
    if (n.style.text.font_size) return n.style.text.font_size->resolve(16, std::nullopt);
    for (const auto& c : n.children)
        if (const auto size = text_size_of(*c)) return size;
    return std::nullopt;
}

TEST(LiveText, SizedAndBrokenAsTheRendererAndKaraokeColoursOnlyTheSpokenWord) {
    media::TextLayer layer;
    layer.text = "one two three";
    layer.style.size = 0.06f;
    // Without the outline a plain layer gives a single text leaf, which the leaf counts below
    // start from.
    layer.style.outline = false;
    // The renderer's size is descender to ascender; the interface's font size is the em.
    const media::FaceMetrics& m = media::shared_font_book().face(layer.style.font).metrics;
    // Converts a descender-to-ascender height into an em. With metrics of 1000 units per em,
    // ascender 950 and descender -250, the em would be 34.56 * 1000 / 1200 = 28.8 px.
    const float em = 34.56f * m.units_per_em / (m.ascender - m.descender);
    EXPECT_NEAR(text_size_of(*app::render_live_text(layer, 360, 640).node()).value_or(0), em, 0.01f);
    layer.scale = 0.01f;
    // The scale multiplies the size with no lower limit: a hundredth of the scale gives a
    // hundredth of the em.
    EXPECT_NEAR(text_size_of(*app::render_live_text(layer, 360, 640).node()).value_or(0), 0.01f * em, 0.001f);
    layer.scale = 1.0f;

    // The lines are the renderer's, one text with a break between them.
    media::TextLayer long_title = layer;
    long_title.text = "Golden light over the old harbour at dusk tonight";
    // The expected lines come from the renderer's own layout at the same size, so the test doesn't
    // depend on where a given font happens to wrap.
    const auto block = media::lay_out_text_block(media::shared_font_book(), long_title, 360, 640);
    // With a single line there would be no break to compare, and the check below would prove
    // nothing about wrapping.
    ASSERT_GE(block.lines.size(), 2u);
    std::vector<const gui::ElementNode*> leaves;
    gui::AnyElement broken = app::render_live_text(long_title, 360, 640);
    texts_of(*broken.node(), leaves);
    ASSERT_EQ(leaves.size(), 1u);
    std::string joined;
    // A break goes before each line but the first: "a" and "b" become "a\nb".
    for (const std::string& line : block.lines) joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(leaves[0]->text, joined);

    // The spoken word again in its colour over the text.
    layer.current_word = 1;
    // Words are counted from 0, so current word 1 of "one two three" is "two".
    layer.style.highlight = "#FFD60A";
    gui::AnyElement lit = app::render_live_text(layer, 360, 640);
    // texts_of appends, and the old pointers belong to another element's tree, so the list is
    // emptied before each use.
    leaves.clear();
    texts_of(*lit.node(), leaves);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]->text, "one two three");
    EXPECT_EQ(leaves[1]->text, "two");
    // Past the last word: one plain text.
    layer.current_word = 7;
    gui::AnyElement past = app::render_live_text(layer, 360, 640);
    leaves.clear();
    texts_of(*past.node(), leaves);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->text, "one two three");
    // Shadow and outline: the shadow copy and sixteen outline copies under the text.
    layer.current_word.reset();
    // The highlight colour is still set, but with no current word it adds no leaf: 1 shadow, 16
    // outline copies and the text make the 18.
    layer.style.shadow = true;
    layer.style.outline = true;
    gui::AnyElement both = app::render_live_text(layer, 360, 640);
    leaves.clear();
    texts_of(*both.node(), leaves);
    EXPECT_EQ(leaves.size(), 18u);
}

TEST(LiveText, AnUnknownFontDrawsInInterDisplayBlack) {
    // An unknown name gives a usable face instead of an error, so code that reads metrics from the
    // result needs no check first.
    const media::NamedFace& face = media::shared_font_book().face("no-such-font");
    EXPECT_EQ(face.family, "Inter Display");
    EXPECT_EQ(face.weight, 900);
}

TEST(LiveText, OutlineCopiesSitAroundTheTextAtSixteenthTurns) {
    // Asks for copies 0 up to 16 at a distance of 10. Copy i sits at i * 22.5 degrees, its left
    // inset 10 * cos and its top inset 10 * sin of that angle.
    const auto copies = app::text_outline_copies(0, 16, 10.0f, "Inter", 700, 20.0f, 23.0f, "x");
    ASSERT_EQ(copies.size(), 16u);
    const auto at = [&](int i) {
        const auto& s = copies[static_cast<std::size_t>(i)].node()->style;
        // An inset that doesn't resolve becomes 99, outside the -10 to 10 that a copy can have, so
        // it fails the checks.
        return std::pair{s.inset.left.resolve(16, {}).value_or(99), s.inset.top.resolve(16, {}).value_or(99)};
    };
    EXPECT_NEAR(at(0).first, 10.0f, 1e-4);
    // A positive top inset moves down, so the copies run clockwise on screen: 4 is below the text
    // and 12 above it.
    EXPECT_NEAR(at(4).second, 10.0f, 1e-4);
    EXPECT_NEAR(at(8).first, -10.0f, 1e-4);
    EXPECT_NEAR(at(12).second, -10.0f, 1e-4);
    // Copy 2 is at 45 degrees, 10 * 0.70711 both ways; copy 1 is at 22.5 degrees, 10 * 0.92388
    // across.
    EXPECT_NEAR(at(2).first, 7.0711f, 1e-3);
    EXPECT_NEAR(at(2).second, 7.0711f, 1e-3);
    EXPECT_NEAR(at(1).first, 9.2388f, 1e-3);
}

// ----- typing into the picture -----

TEST(CanvasText, ThreeTypedWordsGoWithOneUndo) {
    kittest::KitApp k;
    core::Project p = titled(core::TextStyle{});
    auto view = app::new_test_vexel(k.t.app(), std::move(p), {});
    // Runs the app until idle after each change, so that what the change sets off is done before
    // the test reads the view.
    auto with = [&](auto f) {
        vexeltest::update_view(k.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        k.t.run_ui_until_idle();
    };
    with([](app::Vexel& v) {
        app::select_only(v, "t");
        app::start_canvas_text_edit(v, false);
    });
    ASSERT_TRUE(stage_of(vexeltest::read_view(k.t.app(), view)).canvas_text_edit.has_value());
    // This handle is kept to the end of the test. The later reads through it rely on
    // start_canvas_text_edit reusing the open field for the same clip.
    auto input = stage_of(vexeltest::read_view(k.t.app(), view)).canvas_text_edit->input;
    EXPECT_EQ(input.read(k.t.app()).str(), "Hello there");
    for (const char* word : {" one", " two", " three"}) {
        input.update(k.t.app(), [&](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) {
            // The caret goes to the end first, since a replacement without a range goes in at the
            // caret or over the selection.
            f.move_to(f.str().size(), cx);
            f.replace_text_in_range(std::nullopt, word, cx);
        });
        k.t.run_ui_until_idle();
    }
    const auto* typed = project_of(vexeltest::read_view(k.t.app(), view)).clips.at("t").get_if<core::TextClip>();
    EXPECT_EQ(typed->text, "Hello there one two three");
    // Submitting closes the typing step. The three words were typed without a submit between them,
    // so they share one undo entry.
    input.update(k.t.app(), [&](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) { f.submit(cx); });
    k.t.run_ui_until_idle();
    // The undo changes the clip but leaves the field's words, so the two now differ; that lets the
    // next two calls show which side wins with and without focus.
    with([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(project_of(vexeltest::read_view(k.t.app(), view)).clips.at("t").get_if<core::TextClip>()->text,
              "Hello there");
    // Focused, the field is the source and keeps what was typed; not focused, it follows the clip.
    with([](app::Vexel& v) { app::start_canvas_text_edit(v, true); });
    EXPECT_EQ(input.read(k.t.app()).str(), "Hello there one two three");
    with([](app::Vexel& v) { app::start_canvas_text_edit(v, false); });
    EXPECT_EQ(input.read(k.t.app()).str(), "Hello there");
    // Selecting nothing with text drops the field.
    with([](app::Vexel& v) {
        app::clear_selection(v);
        app::start_canvas_text_edit(v, false);
    });
    EXPECT_FALSE(stage_of(vexeltest::read_view(k.t.app(), view)).canvas_text_edit.has_value());
}

// Typing steps: five letters are one entry, Enter ends a step; a caption keeps its other words'
// times; typing into a clip that went away records nothing and keeps the redo list.
TEST(CanvasText, EachTypingStepIsOneUndoEntry) {
    kittest::KitApp k;
    core::Project p = titled(core::TextStyle{});
    core::CaptionClip cap;
    cap.id = "c";
    cap.track_id = "t2";
    cap.start = 6.0;
    cap.duration = 3.0;
    // The word times start at 0 although the clip starts at 6.0: they count from the clip's start.
    cap.words = {{"one", 0.0, 0.5, {}}, {"two", 0.5, 1.0, {}}, {"three", 1.0, 1.6, {}}};
    p.tracks.push_back(track("t2", TrackKind::Text));
    put(p, cap);
    auto view = app::new_test_vexel(k.t.app(), std::move(p), {});
    auto with = [&](auto f) {
        vexeltest::update_view(k.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        k.t.run_ui_until_idle();
    };
    // Reads the view anew at each call, so a check sees the state after the latest change.
    const auto& v = [&]() -> const app::Vexel& { return vexeltest::read_view(k.t.app(), view); };
    auto edit_field = [&](auto change) {
        // The field is looked up for each edit because the test moves from the title to the
        // caption. An edit has to be open, as the optional is not checked.
        auto input = stage_of(v()).canvas_text_edit->input;
        input.update(k.t.app(), [&](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) { change(f, cx); });
        k.t.run_ui_until_idle();
    };
    auto type = [&](std::string_view letters) {
        // One replacement per letter with the app run until idle in between, as with real key
        // presses; putting in all the letters at once would not show that separate changes are
        // joined.
        for (char c : letters) {
            edit_field([&](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) {
                f.move_to(f.str().size(), cx);
                f.replace_text_in_range(std::nullopt, std::string(1, c), cx);
            });
        }
    };
    with([](app::Vexel& x) {
        app::select_only(x, "t");
        app::start_canvas_text_edit(x, false);
    });
    type("abcde");
    EXPECT_EQ(history_of(v()).undo.size(), 1u);
    edit_field([](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) { f.submit(cx); });
    type("fg");
    EXPECT_EQ(history_of(v()).undo.size(), 2u);
    EXPECT_EQ(project_of(v()).clips.at("t").get_if<core::TextClip>()->text, "Hello thereabcdefg");
    with([](app::Vexel& x) { app::undo(x); });
    EXPECT_EQ(project_of(v()).clips.at("t").get_if<core::TextClip>()->text, "Hello thereabcde");

    // The caption's middle word changes; the outer words keep their times.
    with([](app::Vexel& x) {
        app::select_only(x, "c");
        app::start_canvas_text_edit(x, false);
    });
    // Selecting everything makes this a single change of the whole text, so the words' times can
    // be kept only by matching the new words to the old ones.
    edit_field([](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) {
        f.select_all(cx);
        f.replace_text_in_range(std::nullopt, "one 2 three", cx);
    });
    // A reference into the project, so the checks on it come before the next edit.
    const auto& words = project_of(v()).clips.at("c").get_if<core::CaptionClip>()->words;
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], (core::CaptionWord{"one", 0.0, 0.5, {}}));
    EXPECT_EQ(words[1].text, "2");
    EXPECT_DOUBLE_EQ(words[1].start, 0.5);
    EXPECT_DOUBLE_EQ(words[1].end, 1.0);
    EXPECT_EQ(words[2], (core::CaptionWord{"three", 1.0, 1.6, {}}));

    // A clip deleted while its field is open: a new step records nothing and the redo list stays.
    edit_field([](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) { f.submit(cx); });
    // The submit above closed the caption's step, so the next change would start a new entry. The
    // clip is then erased straight from the project, which adds no undo entry of its own.
    with([](app::Vexel& x) {
        app::undo(x);
        project_of(x).clips.erase("c");
    });
    const std::size_t undo_depth = history_of(v()).undo.size();
    // One entry, not two: the title's undone "fg" left the redo list when the caption was edited,
    // and the undo just above put the caption's edit there.
    ASSERT_EQ(history_of(v()).redo.size(), 1u);
    // The event goes straight to the handler, in place of the field whose clip is gone. A recorded
    // step would deepen the undo list and empty the redo list, so both sizes are checked.
    with([](app::Vexel& x) { app::on_canvas_text_event(x, app::CanvasTextEvent::Changed, "lost"); });
    EXPECT_EQ(history_of(v()).undo.size(), undo_depth);
    EXPECT_EQ(history_of(v()).redo.size(), 1u);
}

}  // namespace
}  // namespace stage_titles_test
