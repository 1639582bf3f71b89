// The program's scheduling group while the person waits on the window in real time: every activity
// that takes the hold, started and stopped through the view's own operations on a headless app,
// raises the group (where the system lets this user) and puts it back; holds that overlap put it back
// only at the last.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/recording/voiceover_state.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/workspace/real_time.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/timeline_pointer.hpp"
#include "base/group_raise.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace real_time_group_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A microphone that records nothing: its take is a copy of a real tone.
struct QuietMicrophone final : app::AudioRecorder {
    fs::path file;
    float meter_level() const override { return 0.0f; }
    double recorded_seconds() const override { return 1.0; }
    std::expected<app::RecordedTake, std::string> stop() override { return app::RecordedTake{file, 1.0, {}, 0}; }
};

app::MicrophoneOpener quiet_microphone() {
    return [](const fs::path& file) -> std::expected<std::unique_ptr<app::AudioRecorder>, media::RecordError> {
        fs::copy_file(testsupport::tone_file(1.0), file, fs::copy_options::overwrite_existing);
        auto mic = std::make_unique<QuietMicrophone>();
        mic->file = file;
        return mic;
    };
}

// A read the test lets go of: an open stays under way until then.
struct HeldRead {
    std::mutex lock;
    std::condition_variable changed;
    bool go = false;
    void let_go() {
        std::lock_guard guard(lock);
        go = true;
        changed.notify_all();
    }
    int wait() {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return go; });
        return 1;
    }
};

// The ruler's y and a point in the first track's row, on tltest's laid-out timeline.
constexpr float ruler_y = 505.0f;

class RealTimeGroup : public ::testing::Test {
protected:
    void SetUp() override {
        // The group is this process's alone once it leads a session of its own: other test programs
        // of the session would move it too.
        if (::getsid(0) != ::getpid() && ::setsid() < 0) GTEST_SKIP() << "no session of its own";
        before_ = base::program_group_nice();
        if (!before_) GTEST_SKIP() << "the system has no scheduling groups";
        raised_ = *before_ > -5 && may_raise();
        thread_before_ = thread_nice();
        app::VexelFakes fakes;
        fakes.store_dir = dir_.path / "Projects";
        fs::create_directories(fakes.store_dir);
        view_ = app::new_test_vexel(kit_.t.app(), tltest::two_clips(), fakes);
        update([](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            tltest::lay_out(v);
            voiceover_of(v).open_microphone = quiet_microphone();
            app::raise_group_while_waited_on(v, cx);
        });
    }

    // Whether this user may raise the group: tried once and put back.
    bool may_raise() const {
        std::optional<int> now = base::program_group_nice();
        base::GroupRaiseHold probe(true);
        const bool moved = base::program_group_nice() != now;
        return moved;
    }

    template <class F>
    void update(F&& f) {
        view_.update(kit_.t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            if constexpr (std::is_invocable_v<F&, app::Vexel&, gui::Context<app::Vexel>&>) f(v, cx);
            else f(v);
            cx.notify();
        });
        kit_.t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(kit_.t.app(), view_); }

    // The group as the view leaves it while the person waits, or not.
    std::optional<int> waited_on() const { return raised_ ? std::optional<int>(-5) : before_; }

    kittest::KitApp kit_;
    shell_test::TempDir dir_;
    gui::Entity<app::Vexel> view_;
    static int thread_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

    std::optional<int> before_;
    int thread_before_ = 0;
    bool raised_ = false;
};

struct Activity {
    const char* name;
    std::function<void(app::Vexel&)> start;
    std::function<void(app::Vexel&)> stop;
};

std::vector<Activity> activities() {
    using gui::MouseButton;
    const auto move_to = [](float x) {
        return [x](app::Vexel& v) {
            (void)app::timeline_move(v, gui::MouseMoveEvent{{x, ruler_y}, MouseButton::Left, {}});
        };
    };
    return {
        {"playback", [](app::Vexel& v) { app::toggle_play_pause(v); },
         [](app::Vexel& v) { app::toggle_play_pause(v); }},
        {"a voice-over take", [](app::Vexel& v) { app::toggle_voiceover(v); },
         [](app::Vexel& v) { app::toggle_voiceover(v); }},
        {"a scrub of the ruler",
         [move_to](app::Vexel& v) {
             app::timeline_press(v, gui::MouseDownEvent{MouseButton::Left, {tltest::x_at(4.0), ruler_y}, {}, 1});
             move_to(tltest::x_at(8.0))(v);
         },
         [](app::Vexel& v) { app::timeline_release(v, true); }},
        {"a drag of a clip",
         [](app::Vexel& v) {
             const gui::Point press{tltest::x_at(2.0), tltest::rows_y + 10.0f};
             app::press_clip_body(v, "c1", 1.0, gui::MouseDownEvent{MouseButton::Left, press, {}, 1});
             (void)app::timeline_move(v, gui::MouseMoveEvent{{press.x + 120.0f, press.y}, MouseButton::Left, {}});
         },
         [](app::Vexel& v) { app::timeline_release(v, true); }},
        {"an opened project's first picture", [](app::Vexel& v) { app::hold_timeline_pictures(v); },
         [](app::Vexel& v) { app::release_timeline_pictures(v); }},
        // The figure as start_size_estimate leaves it while its thread works (here none is started:
        // the test's clips have no files to measure, so a real one would end before it is looked at).
        {"the export dialog's size figure",
         [](app::Vexel& v) {
             app::open_export_panel(v);
             exporting_of(v).panel->size.running_key = "being worked out";
         },
         [](app::Vexel& v) {
             exporting_of(v).panel->size.running_key.reset();
             app::close_export_panel(v);
         }},
    };
}

TEST_F(RealTimeGroup, EveryActivityThePersonWaitsOnRaisesTheGroupUntilItEnds) {
    for (const Activity& a : activities()) {
        SCOPED_TRACE(a.name);
        update(a.start);
        EXPECT_TRUE(app::real_time_wait(vexel(), std::chrono::steady_clock::now()).waits);
        EXPECT_EQ(base::program_group_nice(), waited_on()) << "the group was not raised during " << a.name;
        // The UI thread (here the test's) comes before the program's own other threads.
        EXPECT_EQ(thread_nice(), raised_ ? std::min(thread_before_, -5) : thread_before_) << a.name;
        // A thread it starts meanwhile starts at the normal priority, not at its own.
        int started = 99;
        std::thread([&] { started = thread_nice(); }).join();
        EXPECT_EQ(started, std::max(thread_before_, 0)) << a.name;
        update(a.stop);
        EXPECT_FALSE(app::real_time_wait(vexel(), std::chrono::steady_clock::now()).waits);
        EXPECT_EQ(base::program_group_nice(), before_) << "the group stayed raised after " << a.name;
        EXPECT_EQ(thread_nice(), thread_before_) << "the UI thread stayed raised after " << a.name;
    }
}

TEST_F(RealTimeGroup, OverlappingWaitsPutTheGroupBackOnlyAtTheLast) {
    const std::vector<Activity> all = activities();
    const auto waits = [&] { return app::real_time_wait(vexel(), std::chrono::steady_clock::now()).waits; };
    // Every pair: the first started ends first. A take's start stops what played and a clip press
    // stops playback, so whether anything still waits is asked of the view after each step.
    int outlived = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (i == j) continue;
            SCOPED_TRACE(std::string(all[i].name) + " then " + all[j].name);
            update(all[i].start);
            update(all[j].start);
            EXPECT_EQ(base::program_group_nice(), waits() ? waited_on() : before_);
            update(all[i].stop);
            const bool second_waits = waits();
            if (second_waits) ++outlived;
            EXPECT_EQ(base::program_group_nice(), second_waits ? waited_on() : before_)
                << (second_waits ? "the group was put back while a wait went on" : "the group stayed raised");
            update(all[j].stop);
            update([](app::Vexel& v) {
                app::finish_voiceover(v);
                app::stop_playback(v);
                app::timeline_release(v, true);
                app::release_timeline_pictures(v);
                if (exporting_of(v).panel) {
                    exporting_of(v).panel->size.running_key.reset();
                    app::close_export_panel(v);
                }
            });
            EXPECT_EQ(base::program_group_nice(), before_) << "the group stayed raised at the end";
        }
    }
    EXPECT_GT(outlived, 0) << "no pair overlapped";
    // A capture's own hold (a recording behind) and the view's: the last one puts the group back.
    base::GroupRaiseHold capture(true);
    update(all[0].start);
    update(all[0].stop);
    EXPECT_EQ(base::program_group_nice(), waited_on()) << "the view let go of the capture's hold";
    capture.set(false);
    EXPECT_EQ(base::program_group_nice(), before_);
}

TEST_F(RealTimeGroup, AnOpenHoldsTheGroupWhileItReadsAndAFirstPictureThatNeverComesRunsOut) {
    auto held = std::make_shared<HeldRead>();
    std::optional<int> during;
    // The read waits on the test: the window's side runs alone.
    vexeltest::change_view(kit_.t.app(), view_, [&](app::Vexel& v) {
        (void)app::open_in_background<int>(
            v, "Trip", std::nullopt, [held](const std::atomic<bool>&) { return held->wait(); },
            [&](app::Vexel&, int) { during = base::program_group_nice(); });
    });
    kit_.t.run_ui_until_idle();
    EXPECT_EQ(base::program_group_nice(), waited_on()) << "the group was not raised while the project is read";
    held->let_go();
    kit_.t.run_until_parked();
    EXPECT_EQ(during, waited_on());
    EXPECT_EQ(base::program_group_nice(), before_) << "the group stayed raised after the open";

    // The first picture never comes: the hold runs out when the timeline's pictures stop waiting.
    update([](app::Vexel& v) {
        timeline_of(v).pictures_held_since = std::chrono::steady_clock::now() - app::timeline_pictures_most_held + 50ms;
    });
    EXPECT_EQ(base::program_group_nice(), waited_on());
    EXPECT_TRUE(testsupport::wait_until([&] {
        kit_.t.advance_clock(20ms);
        kit_.t.run_until_parked();
        return base::program_group_nice() == before_;
    })) << "the group stayed raised past the wait for the first picture";
}

}  // namespace
}  // namespace real_time_group_test
