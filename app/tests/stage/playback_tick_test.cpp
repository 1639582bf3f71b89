// The playback tick and the bleep at the marked range, on a headless view with a chosen clock.
#include <gtest/gtest.h>

#include <chrono>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/stage/playback_tick.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace playback_tick_test {
namespace {

using namespace std::chrono_literals;

// The single clip's 10 seconds give the project its length, which is the end that the cases below
// are held to.
core::Project ten_seconds() {
    core::Project p = core::new_project("P");
    core::MediaClip c;
    c.id = "c";
    c.asset_id = "a";
    c.track_id = p.tracks[1].id;
    c.duration = 10;
    p.clips.emplace("c", core::Clip(std::move(c)));
    return p;
}

// Both keys are removed first because the cases share one view: an empty optional must leave its
// mark absent, not keep the previous case's value.
void mark(app::Vexel& v, std::optional<double> in, std::optional<double> out) {
    (void)project_of(v).extra.remove("markIn");
    (void)project_of(v).extra.remove("markOut");
    if (in) project_of(v).extra.set("markIn", core::JsonValue(*in));
    if (out) project_of(v).extra.set("markOut", core::JsonValue(*out));
}

TEST(MarkedRange, MissingMarksRunToTheEndsAndMarksAreHeldToTheProject) {
    app::TestView v = app::TestView(ten_seconds());
    using R = std::optional<std::pair<double, double>>;
    struct Case {
        std::optional<double> in, out;
        R range;
    };
    // With no marks at all the result is no range, not the whole project. One mark is enough: 2
    // alone runs to 10, 4 alone starts at 0. Marks of -3 and 40 are cut to 0 and 10, while equal,
    // reversed or nearly equal marks (3 and 3.0005, half a millisecond) give none.
    for (const Case& c : {Case{std::nullopt, std::nullopt, std::nullopt}, Case{2, 5, R({2, 5})},
                          Case{2, std::nullopt, R({2, 10})}, Case{std::nullopt, 4, R({0, 4})}, Case{-3, 40, R({0, 10})},
                          Case{5, 5, std::nullopt}, Case{6, 2, std::nullopt}, Case{3, 3.0005, std::nullopt}}) {
        mark(v, c.in, c.out);
        EXPECT_EQ(app::marked_range(v), c.range) << c.in.value_or(-1) << ".." << c.out.value_or(-1);
    }
}

TEST(BleepHere, CoversTheMarkedRangeOrHalfASecondAtThePlayhead) {
    app::TestView v = app::TestView(ten_seconds());
    // Half a second from 9.8 would end at 10.3, past the project's end, so the bleep is expected
    // to move back to 9.5 and keep its full length.
    playhead_of(v) = 9.8;
    auto id = app::bleep_here(v);
    ASSERT_TRUE(id);
    const auto& near_end = project_of(v).clips.at(*id);
    EXPECT_NEAR(near_end.common().start, 9.5, 1e-9);
    EXPECT_NEAR(near_end.common().start + near_end.common().duration, 10.0, 1e-9);
    EXPECT_EQ(selection_of(v).selected_clip, id);

    // The playhead still stands at 9.8, so a start of 2 shows that the marks take precedence over
    // it.
    mark(v, 2, 3);
    id = app::bleep_here(v);
    ASSERT_TRUE(id);
    EXPECT_NEAR(project_of(v).clips.at(*id).common().start, 2.0, 1e-9);
    EXPECT_NEAR(project_of(v).clips.at(*id).common().duration, 1.0, 1e-9);
    // Each bleep is its own undo step; the marks, written straight into the project, add none.
    EXPECT_EQ(history_of(v).undo.size(), 2u);
}

}  // namespace
}  // namespace playback_tick_test
