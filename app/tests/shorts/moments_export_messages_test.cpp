// The moments export's messages on a headless view: progress replaces the phase and counters only
// while a job is there; done and failed end the job, done keeps the folder, failed names the reason
// unless it was a stop (empty text), and an answer message changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"

namespace moments_export_messages_test {
namespace {

namespace fs = std::filesystem;

app::MomentsJob exporting() { return app::MomentsJob{app::MomentsPhase::Exporting, 0, 3, 0.0, gui::Task<void>()}; }

TEST(MomentsExportMessages, ProgressDoneFailedAndOthers) {
    app::TestView v = app::TestView(opstest::empty_project());
    const fs::path folder = "/tmp/shorts";

    // Progress without a job is dropped.
    app::apply_shorts_export_message(v, app::MomentsProgressMsg{app::MomentsPhase::Exporting, 1, 3, 0.5}, folder);
    EXPECT_FALSE(moments_of(v).job);

    moments_of(v).job = exporting();
    app::apply_shorts_export_message(v, app::MomentsProgressMsg{app::MomentsPhase::Exporting, 2, 3, 0.25}, folder);
    ASSERT_TRUE(moments_of(v).job);
    EXPECT_EQ(moments_of(v).job->done, 2u);
    EXPECT_EQ(moments_of(v).job->fraction, 0.25);

    app::apply_shorts_export_message(v, app::MomentsAnswerMsg{}, folder);  // not the export's: nothing
    ASSERT_TRUE(moments_of(v).job);
    EXPECT_EQ(moments_of(v).job->done, 2u);

    app::apply_shorts_export_message(v, app::MomentsDoneMsg{}, folder);
    EXPECT_FALSE(moments_of(v).job);
    EXPECT_EQ(moments_of(v).export_folder, folder);

    // A failure names its reason; a stop (empty text) leaves the message as it was.
    moments_of(v).job = exporting();
    app::apply_shorts_export_message(v, app::MomentsFailedMsg{"the disk is full"}, folder);
    EXPECT_FALSE(moments_of(v).job);
    EXPECT_EQ(moments_of(v).message, "The export stopped: the disk is full");
    moments_of(v).job = exporting();
    app::apply_shorts_export_message(v, app::MomentsFailedMsg{""}, folder);
    EXPECT_FALSE(moments_of(v).job);
    EXPECT_EQ(moments_of(v).message, "The export stopped: the disk is full");
}

}  // namespace
}  // namespace moments_export_messages_test
