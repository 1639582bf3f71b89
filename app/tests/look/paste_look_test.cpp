// Copy and paste look on a headless view: what copying accepts, that a paste brings only the ticked
// parts (fades held to the target, the source left alone, a missing grade removed) as one undo entry,
// and that the ticks carry over to the next paste.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/json.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace paste_look_test {
namespace {

using namespace opstest;
using opstest::media;

core::JsonValue number_object(const char* key, double value) {
    core::JsonObject o;
    o.insert(key, core::JsonValue(value));
    return core::JsonValue(std::move(o));
}

// "src" on v1 carries a look, a transform, a crop, sound settings, speed 2 and a transition; "t2" (4 s)
// and "t3" (2 s) on v2 carry a grade and settings of their own; "title" is a text clip.
core::Project sample() {
    core::Project p = empty_project();
    p.tracks = {track("v1"), track("v2"), track("v3")};
    p.assets.emplace("v", asset("v", AssetKind::Video, 60.0));
    core::MediaClip src = media("src", "v1", 0.0, 6.0);
    src.extra.insert("look", number_object("exposure", 0.5));
    src.extra.insert("lut", core::JsonValue("/luts/warm.cube"));
    src.transform.x = 0.3;
    src.transform.rotation = 15.0;
    src.transform.opacity = 0.8;
    src.crop.left = 0.1;
    src.crop.top = 0.05;
    src.volume = 0.4;
    src.audio_muted = true;
    src.fade_in = 1.5;
    src.fade_out = 0.5;
    src.speed = 2.0;
    src.transition_in = number_object("duration", 1.0);
    put(p, src);
    core::MediaClip t2 = media("t2", "v2", 0.0, 4.0);
    t2.extra.insert("grade", number_object("grain", 0.4));
    t2.volume = 1.5;
    put(p, t2);
    put(p, media("t3", "v2", 5.0, 2.0));
    put(p, text("title", "v3", 0.0, 3.0));
    return p;
}

struct PasteLook : ::testing::Test {
    app::TestView v = app::TestView(sample());
    const core::MediaClip& clip(const std::string& id) { return media_of(project_of(v), id); }
    void select(std::vector<std::string> ids) {
        selection_of(v).selected_clip = ids.front();
        selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
    }
};

TEST_F(PasteLook, CopyTakesOnlyAMediaClipAndKeepsTheEarlierCopyOtherwise) {
    EXPECT_FALSE(app::copy_look(v));  // nothing selected
    select({"src"});
    app::copy_look_command(v);
    ASSERT_TRUE(clip_commands_of(v).copied_look);
    EXPECT_EQ(status_of(v).text, "Look copied. Select clips and press Alt+Ctrl+V to paste it.");
    select({"title"});
    EXPECT_FALSE(app::copy_look(v));
    EXPECT_EQ(clip_commands_of(v).copied_look->id(), "src");

    // The dialog opens only with a copied look and a selection.
    selection_of(v).selected_clip.reset();
    selection_of(v).also_selected.clear();
    app::open_paste_look(v);
    EXPECT_FALSE(clip_commands_of(v).paste_look_open);
    select({"t2", "t3"});
    app::open_paste_look(v);
    EXPECT_TRUE(clip_commands_of(v).paste_look_open);
    EXPECT_EQ(app::paste_look_title(v), "Paste look onto 2 clips");
}

TEST_F(PasteLook, TheStartPartsBringColourFramingAndCropOnlyAsOneUndoEntry) {
    select({"src"});
    ASSERT_TRUE(app::copy_look(v));
    select({"t2", "src", "t3"});
    app::open_paste_look(v);
    const core::MediaClip src_before = clip("src");
    const std::size_t undo_before = history_of(v).undo.size();
    app::apply_paste_look(v);

    EXPECT_FALSE(clip_commands_of(v).paste_look_open);
    EXPECT_EQ(history_of(v).undo.size(), undo_before + 1);
    EXPECT_EQ(clip("src"), src_before);  // the source among the targets is left alone
    for (const char* id : {"t2", "t3"}) {
        const core::MediaClip& t = clip(id);
        EXPECT_EQ(*t.extra.find("look"), *src_before.extra.find("look")) << id;
        EXPECT_EQ(*t.extra.find("lut"), core::JsonValue("/luts/warm.cube")) << id;
        EXPECT_FALSE(t.extra.find("grade")) << id << ": the source has no grade";
        EXPECT_EQ(t.transform.x, 0.3) << id;
        EXPECT_EQ(t.transform.rotation, 15.0) << id;
        EXPECT_EQ(t.crop.left, 0.1) << id;
        // Not ticked: sound, speed, transition.
        EXPECT_EQ(t.speed, 1.0) << id;
        EXPECT_FALSE(t.audio_muted) << id;
        EXPECT_FALSE(t.transition_in) << id;
    }
    EXPECT_EQ(clip("t2").volume, 1.5);

    app::undo(v);
    EXPECT_TRUE(clip("t2").extra.find("grade"));
    EXPECT_EQ(clip("t3").transform.x, 0.5);
}

TEST_F(PasteLook, OtherPartsAloneAndTheTicksCarryOver) {
    select({"src"});
    ASSERT_TRUE(app::copy_look(v));
    select({"t3", "t2"});
    app::open_paste_look(v);
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u}) app::on_paste_part_click(v, i);  // sound, speed, transition
    const core::JsonObject t2_extra = clip("t2").extra;
    app::apply_paste_look(v);

    // The 2 s clip, at double speed, now lasts 1 s: its fades stop at half of that.
    EXPECT_EQ(clip("t3").speed, 2.0);
    EXPECT_DOUBLE_EQ(clip("t3").duration, 1.0);
    EXPECT_DOUBLE_EQ(clip("t3").fade_in, 0.5);
    EXPECT_DOUBLE_EQ(clip("t3").fade_out, 0.5);
    EXPECT_DOUBLE_EQ(clip("t2").fade_in, 1.0);  // 4 s at double speed: 2 s, so 1.5 s becomes 1 s
    EXPECT_EQ(clip("t2").volume, 0.4);
    EXPECT_TRUE(clip("t2").audio_muted);
    EXPECT_EQ(clip("t2").transition_in, number_object("duration", 1.0));
    EXPECT_EQ(clip("t2").extra, t2_extra);  // colour not ticked: the grade stays
    EXPECT_EQ(clip("t2").transform.x, 0.5);

    // The next paste starts from these ticks; with none ticked Apply does nothing.
    app::open_paste_look(v);
    EXPECT_EQ(clip_commands_of(v).paste_parts, (std::array<bool, 6>{false, false, false, true, true, true}));
    for (std::size_t i : {3u, 4u, 5u}) app::on_paste_part_click(v, i);
    const std::size_t undo_before = history_of(v).undo.size();
    app::apply_paste_look(v);
    EXPECT_TRUE(clip_commands_of(v).paste_look_open);
    EXPECT_EQ(history_of(v).undo.size(), undo_before);
}

TEST_F(PasteLook, AFillingSourceMakesTheTargetFillItsOwnFrame) {
    // A portrait project: a landscape video fills it only when zoomed in.
    project_of(v).settings.aspect = core::FrameFormat::Portrait;
    project_of(v).assets.at("v").width = 1920;
    project_of(v).assets.at("v").height = 1080;
    project_of(v).assets.emplace("sq", asset("sq", AssetKind::Video, 60.0));
    project_of(v).assets.at("sq").width = 1000;
    project_of(v).assets.at("sq").height = 1000;
    project_of(v).clips.at("t3").get_if<core::MediaClip>()->asset_id = "sq";
    core::MediaClip& src = *project_of(v).clips.at("src").get_if<core::MediaClip>();
    src.transform = core::Transform{};
    src.transform.scale = core::fill_frame_scale(project_of(v), src);
    select({"src"});
    ASSERT_TRUE(app::copy_look(v));
    select({"t3"});
    app::open_paste_look(v);
    app::apply_paste_look(v);
    const core::MediaClip& t3 = clip("t3");
    EXPECT_NEAR(t3.transform.scale, core::fill_frame_scale(project_of(v), t3), 1e-9);
    EXPECT_TRUE(core::json_flag_on(t3.extra, "fillsFrame"));
}

}  // namespace
}  // namespace paste_look_test
