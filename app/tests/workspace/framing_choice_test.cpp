// The framing offer's answers on a view with a real application: "Follow the face" starts the face
// following job on the offered clips, and the blurred-background and fill answers leave clips on
// locked tracks as they are.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/kit_fixture.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace framing_choice_test {
namespace {

using namespace opstest;
using opstest::media;

// Two one-second clips of one 320x180 video in a portrait project: "free" on v1 and "held" on v2,
// both wider than the frame. `locked` locks v2 alone. Each call builds the clips from the same
// values, so a fresh project can stand for the state before an edit.
core::Project wide_clips(bool locked) {
    core::Project p = empty_project();
    p.settings.aspect = core::FrameFormat::Portrait;
    p.tracks = {track("v1"), track("v2", TrackKind::Video, locked)};
    core::Asset a = asset("v", AssetKind::Video, 1.0, false);
    a.width = 320;
    a.height = 180;
    a.src = testsupport::video_file({.width = 320, .height = 180, .seconds = 1.0}).string();
    p.assets.emplace("v", a);
    put(p, media("free", "v1", 0.0, 1.0));
    put(p, media("held", "v2", 0.0, 1.0));
    return p;
}

TEST(FramingChoice, FollowTheFaceStartsFaceFollowingAndLockedClipsKeepTheirFraming) {
    kittest::KitApp k;
    auto view = app::new_test_vexel(k.t.app(), wide_clips(false), {});
    vexeltest::update_view(k.t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        edit_of(v).framing_offer = app::FramingOffer{{"free"}, history_of(v).undo.size(), true};
        app::apply_framing_choice(v, app::FramingChoice::FollowFace);
        EXPECT_TRUE(clip_tools_of(v).reframe_job) << "the face following job runs";
        EXPECT_FALSE(edit_of(v).framing_offer) << "the offer is answered";
        // Cancelled inside the same update, so the test covers only that the job starts and waits
        // for no result from it.
        app::cancel_reframe(v);
    });
    k.t.run_until_parked();

    // A new view for each answer, so the second does not begin with clips the first has already
    // reframed.
    for (const auto choice : {app::FramingChoice::FillFrame, app::FramingChoice::BlurredBackground}) {
        app::TestView v = app::TestView(wide_clips(true));
        // A copy, not a reference: a reference into the project would compare the clip with itself
        // after the edit.
        const core::Clip before = project_of(v).clips.at("held");
        edit_of(v).framing_offer = app::FramingOffer{{"free", "held"}, history_of(v).undo.size(), true};
        app::apply_framing_choice(v, choice);
        EXPECT_EQ(project_of(v).clips.at("held"), before) << "a clip on a locked track is never reframed";
        // The free clip has to differ, otherwise an answer that did nothing would pass the check
        // above too.
        EXPECT_NE(project_of(v).clips.at("free"), wide_clips(true).clips.at("free"));
    }
}

}  // namespace
}  // namespace framing_choice_test
