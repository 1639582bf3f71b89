#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/vexel/shorts/moments.hpp"
#include "gui/test_app.hpp"

namespace moments_state_test {
namespace {

using namespace std::chrono_literals;

TEST(MomentsState, DefaultIsEmptyWithItsOwnSlotAndCancelFlag) {
    const app::MomentsState a = app::MomentsState::default_state();
    EXPECT_FALSE(a.job.has_value());
    EXPECT_TRUE(a.moments.empty() && a.chosen.empty() && a.listened.empty() && a.made_shorts.empty());
    EXPECT_FALSE(a.message || a.export_folder || a.fingerprint || a.pending_export);
    EXPECT_EQ(a.saved_count, 0u);
    EXPECT_FALSE(a.window_open || a.find_after_listening || a.find_after_import || a.quick_look);
    ASSERT_TRUE(a.cancel);
    EXPECT_FALSE(a.cancel->load());
    EXPECT_FALSE(a.writer_child.holds_process());

    // A fresh block never shares the old job's stop switches: cancelling one leaves the other alone.
    const app::MomentsState b = app::MomentsState::default_state();
    EXPECT_NE(a.cancel.get(), b.cancel.get());
    EXPECT_FALSE(a.writer_child.same_slot(b.writer_child));
    a.cancel->store(true);
    EXPECT_FALSE(b.cancel->load());
}

gui::Task<void> receive(gui::App& app, std::vector<std::string>& log) {
    co_await app.foreground().timer(100ms);
    log.push_back("message");
}

TEST(MomentsState, ReplacingTheBlockStopsTheRunningJobsTask) {
    gui::TestApp t;
    std::vector<std::string> log;
    app::MomentsState state = app::MomentsState::default_state();
    state.job = app::MomentsJob{app::MomentsPhase::Finding, 0, 40, 0.0,
                                t.app().foreground().spawn(receive(t.app(), log))};
    t.run_until_parked();
    state = app::MomentsState::default_state();  // as a new Find does
    t.advance_clock(1s);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace moments_state_test
