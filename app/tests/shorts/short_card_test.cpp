// The card over the stage while the one-button short maker runs: its rows by step, with the face
// following's and the listening's progress, and its Cancel, which stops what the maker waits for and
// ends it with its sentence; and the card itself in the window.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/short_card.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"

namespace short_card_test {
namespace {

using app::ShortStep;
using app::ShortStepRow;
using Rows = std::array<ShortStepRow, 5>;

app::TestView view(bool with_video = true) {
    core::Project p = workspace_test::every_kind_project();
    if (!with_video) std::erase_if(p.assets, [](const auto& a) { return a.second.kind != core::AssetKind::Audio; });
    return app::TestView(std::move(p));
}

std::shared_ptr<std::atomic<bool>> flag() { return std::make_shared<std::atomic<bool>>(false); }

TEST(ShortCard, RowsFollowTheStepAndTheJobsProgress) {
    app::TestView v = view();
    EXPECT_FALSE(app::short_card_rows(v)) << "no card between runs";

    moments_of(v).short_step = ShortStep::Importing;
    EXPECT_EQ(*app::short_card_rows(v), (Rows{{{"Bringing in your video", false, true},
                                               {"Filling the vertical frame", false, false},
                                               {"Following the speaker's face", false, false},
                                               {"Listening to the speech", false, false},
                                               {"Cutting pauses and adding captions", false, false}}}));

    moments_of(v).short_step = ShortStep::Reframing;
    clip_tools_of(v).reframe_job = app::ReframeJob{flag(), 0.426, app::short_reframe_ended, std::nullopt};
    EXPECT_EQ(*app::short_card_rows(v), (Rows{{{"Bringing in your video", true, false},
                                               {"Filling the vertical frame", true, false},
                                               {"Following the speaker's face\u2026 43%", false, true},
                                               {"Listening to the speech", false, false},
                                               {"Cutting pauses and adding captions", false, false}}}));
    clip_tools_of(v).reframe_job.reset();

    // Listening: the model download, getting the sound ready and the listening each show their share.
    moments_of(v).short_step = ShortStep::Listening;
    struct Case {
        app::ListenPhaseKind kind;
        double fraction;
        std::string text;
    };
    for (const Case& c : {Case{app::ListenPhaseKind::GettingModel, 0.5, "Getting the speech model (once)\u2026 50%"},
                          Case{app::ListenPhaseKind::GettingSound, 0.04, "Getting the sound ready\u2026 4%"},
                          Case{app::ListenPhaseKind::Listening, 0.254, "Listening to the speech\u2026 25%"}}) {
        captions_of(v).listening.phase = app::ListenPhase{c.kind, c.fraction};
        const Rows rows = *app::short_card_rows(v);
        EXPECT_EQ(rows[3], (ShortStepRow{c.text, false, true}));
        EXPECT_EQ(rows[2], (ShortStepRow{"Following the speaker's face", true, false}));
    }
    captions_of(v).listening.phase.reset();

    moments_of(v).short_step = ShortStep::Finishing;
    const Rows last = *app::short_card_rows(v);
    EXPECT_EQ(last[3], (ShortStepRow{"Listening to the speech", true, false}));
    EXPECT_EQ(last[4], (ShortStepRow{"Cutting pauses and adding captions", false, true}));

    // A Short made of a sound file alone never fills a frame.
    app::TestView sound = view(false);
    moments_of(sound).short_step = ShortStep::Finishing;
    EXPECT_FALSE((*app::short_card_rows(sound))[1].done);
}

TEST(ShortCard, CancelStopsWhatTheMakerWaitsForAndSaysSo) {
    // While importing nothing is stopped: the maker only ends.
    app::TestView v = view();
    moments_of(v).short_step = ShortStep::Importing;
    app::cancel_short(v);
    EXPECT_EQ(moments_of(v).short_step, ShortStep::None);
    EXPECT_EQ(status_of(v).text, app::short_cancelled_text);

    // The face following: its flag is raised and the job taken out.
    const auto reframe = flag();
    moments_of(v).short_step = ShortStep::Reframing;
    clip_tools_of(v).reframe_job = app::ReframeJob{reframe, 0.2, app::short_reframe_ended, std::nullopt};
    app::cancel_short(v);
    EXPECT_TRUE(reframe->load());
    EXPECT_FALSE(clip_tools_of(v).reframe_job);
    EXPECT_EQ(moments_of(v).short_step, ShortStep::None);

    // The listening stops; the card's sentence is the one left on the status line.
    const auto listen = flag();
    moments_of(v).short_step = ShortStep::Listening;
    captions_of(v).listening.phase = app::ListenPhase{app::ListenPhaseKind::Listening, 0.5};
    captions_of(v).listening.cancel = listen;
    status_of(v).text.clear();
    app::cancel_short(v);
    EXPECT_TRUE(listen->load());
    EXPECT_FALSE(captions_of(v).listening.phase);
    EXPECT_EQ(moments_of(v).short_step, ShortStep::None);
    EXPECT_EQ(status_of(v).text, app::short_cancelled_text);
}

TEST(ShortCard, TheCardStandsOnTheStageUntilCancelled) {
    frame_test::MainFrame f({1400, 900}, true, workspace_test::every_kind_project());
    EXPECT_FALSE(f.probe("short-card"));
    f.update([](app::Vexel& v) { moments_of(v).short_step = ShortStep::Reframing; });
    ASSERT_TRUE(f.probe("short-card"));
    EXPECT_TRUE(f.shows("Making your Short\u2026"));
    EXPECT_TRUE(f.shows("Following the speaker's face"));
    EXPECT_FLOAT_EQ(f.bounds("short-card")->size.width, 270.0f);
    f.click("short-cancel");
    EXPECT_FALSE(f.probe("short-card"));
    EXPECT_EQ(status_of(f.vexel()).text, app::short_cancelled_text);
}

// A failed Short says what was done and what was not; one that failed while bringing in the video
// made nothing, and its reason says so.
TEST(ShortCard, AFailedShortSaysWhatWasDoneAndWhatWasNot) {
    app::TestView v = view();
    EXPECT_EQ(app::short_failure_text(v, ShortStep::Importing,
                                      "None of those files could be brought in, so nothing was made."),
              "None of those files could be brought in, so nothing was made.");

    frame_test::MainFrame f({1400, 900}, true, workspace_test::every_kind_project());
    f.update([](app::Vexel& x) {
        moments_of(x).short_step = ShortStep::Reframing;
        app::short_maker_failed(x, ShortStep::Reframing,
                                "The face following was stopped, so the Short wasn't finished.");
    });
    EXPECT_FALSE(f.probe("short-card"));
    const std::string said =
        "The face following was stopped, so the Short wasn't finished. Done: bringing in your video, filling the "
        "vertical frame. Not done: following the speaker's face, listening to the speech, cutting pauses and adding "
        "captions. What was done stays (Undo takes it away).";
    EXPECT_EQ(status_of(f.vexel()).text, said);
    EXPECT_TRUE(f.shows(said));
    EXPECT_FALSE(status_of(f.vexel()).task) << "no timer clears it";
}

}  // namespace
}  // namespace short_card_test
