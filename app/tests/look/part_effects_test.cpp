// Effects on a part of a clip on headless views: the first pick makes a part effect layer over the
// clip's first 3 seconds (one undo entry, the range sentence), the next pick changes that layer (one
// more entry, no second layer, no sentence), None takes it off again (one entry); the range labels;
// the whole-clip scope changes only the media clips of the selection.
#include <gtest/gtest.h>

#include <string>

#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace part_effects_test {
namespace {

using namespace opstest;
using opstest::media;

// The values are picked for the checks below: "c" lasts 5 s, so a 3 s effect range fits inside it,
// and "d" starts at 75 s, past the first minute, so its label has to carry minutes. The title has
// the same start and length as "c" but sits on its own text track.
core::Project project() {
    core::Project p = empty_project();
    p.tracks = {track("v1"), track("t1", TrackKind::Text)};
    core::Asset a = asset("v", AssetKind::Video, 60.0, false);
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("v", a);
    put(p, media("c", "v1", 12.3, 5.0));
    put(p, media("d", "v1", 75.0, 5.0));
    put(p, text("t", "t1", 12.3, 5.0));
    return p;
}

// Counts over the whole project whatever the track, adding each bool as 0 or 1, so a second or
// left-over layer shows up wherever it was put.
std::size_t layers(const app::Vexel& v) {
    std::size_t n = 0;
    for (const auto& [id, c] : project_of(v).clips) n += core::is_adjustment_layer(c);
    return n;
}

TEST(PartEffects, PickChangeAndRemoveAreOneUndoEntryEach) {
    app::TestView v = app::TestView(project());
    selection_of(v).selected_clip = "c";
    const std::size_t undo0 = history_of(v).undo.size();
    core::ClipEffect glitch;
    app::apply_effect_choice(v, glitch);
    EXPECT_EQ(history_of(v).undo.size(), undo0 + 1);
    ASSERT_EQ(layers(v), 1u);
    ASSERT_TRUE(selection_of(v).selected_clip);
    // Copied as a string, because the selection it is read from changes when the layer is taken
    // off.
    const std::string layer = *selection_of(v).selected_clip;
    EXPECT_NE(layer, "c") << "the new layer is selected";
    EXPECT_NEAR(project_of(v).clips.at(layer).start(), 12.3, 1e-9);
    EXPECT_NEAR(project_of(v).clips.at(layer).duration(), 3.0, 1e-9);
    EXPECT_EQ(
        status_of(v).text,
        "The effect runs from 0:12.3 to 0:15.3. Drag its ends on the timeline to change it. If you move the clip, "
        "move this too.");

    // Emptied so that the check for an empty text below proves the second pick wrote no sentence
    // of its own.
    status_of(v).text.clear();
    core::ClipEffect vhs;
    vhs.kind = core::ClipEffectKind::Vhs;
    app::apply_effect_choice(v, vhs);
    EXPECT_EQ(history_of(v).undo.size(), undo0 + 2);
    EXPECT_EQ(layers(v), 1u) << "the second pick changes the layer";
    // Looked up by the first layer's id, so the pick must change that layer in place; a
    // replacement under a new id would make at() throw.
    EXPECT_EQ(core::clip_range_effect(project_of(v).clips.at(layer))->kind, core::ClipEffectKind::Vhs);
    EXPECT_EQ(status_of(v).text, "");

    // No clip is named here: the layer is still the selected clip from the first pick.
    app::clear_effect_choice(v);
    EXPECT_EQ(history_of(v).undo.size(), undo0 + 3);
    EXPECT_EQ(layers(v), 0u);
    EXPECT_EQ(selection_of(v).selected_clip, "c") << "the clip under the layer is selected again";
}

TEST(PartEffects, RangeLabelsAndTheWholeClipScope) {
    app::TestView v = app::TestView(project());
    // The label takes the times of whichever clip is named, here a plain media clip: 75 s reads
    // 1:15 and 75 + 5 = 80 s reads 1:20. Whole seconds show no decimal, while 12.3 s above reads
    // 0:12.3.
    EXPECT_EQ(app::effect_range_label(v, "d"),
              "The effect runs from 1:15 to 1:20. Drag its ends on the timeline to "
              "change it. If you move the clip, move this too.");
    EXPECT_FALSE(app::effect_range_label(v, "gone"));
    // Set straight on the project, not through an edit. A start below zero must read as 0:00, not
    // as a negative time.
    project_of(v).clips.at("d").common().start = -0.3;
    EXPECT_TRUE(app::effect_range_label(v, "d")->starts_with("The effect runs from 0:00 to"));

    selection_of(v).selected_clip = "c";
    selection_of(v).also_selected = {"d", "t"};
    app::set_effect_scope(v, false);
    // Read after the direct change and the scope switch, so the difference counts the effect
    // choice alone.
    const std::size_t undo0 = history_of(v).undo.size();
    app::apply_effect_choice(v, core::ClipEffect{});
    EXPECT_EQ(history_of(v).undo.size(), undo0 + 1);
    EXPECT_TRUE(core::clip_effect(project_of(v).clips.at("c")));
    EXPECT_TRUE(core::clip_effect(project_of(v).clips.at("d")));
    EXPECT_FALSE(project_of(v).clips.at("t").extra().contains("effect")) << "a title takes no effect";
    // With the whole-clip scope the effect is stored on the clips themselves, so no layer may
    // appear.
    EXPECT_EQ(layers(v), 0u);
}

}  // namespace
}  // namespace part_effects_test
