#pragma once
// A view on the headless app's virtual clock whose playback ticks only when the test sends a tick (in
// place of the ticker thread): the test moves the clock and ticks, and reads where the playhead went.
#include <chrono>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "base/thread.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace playtest {

struct TickedView {
    gui::TestApp t;
    gui::Entity<app::Vexel> view;
    std::vector<base::Sender<app::PlaybackTick>> tickers;

    explicit TickedView(core::Project p, app::VexelFakes fakes = {})
        : view(app::new_test_vexel(t.app(), std::move(p), std::move(fakes))) {
        with([&](app::Vexel& v) {
            playback_of(v).start_ticker =
                [this](base::Sender<app::PlaybackTick> tx) -> std::expected<base::Thread, std::string> {
                tickers.push_back(std::move(tx));
                return base::Thread{};
            };
        });
    }
    template <class F>
    void with(F f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        t.run_ui_until_idle();
    }
    const app::Vexel& v() { return vexeltest::read_view(t.app(), view); }
    // Moves the virtual clock (firing the timers due on the way) and delivers one tick of the newest
    // ticker.
    void tick_after(std::chrono::nanoseconds d) {
        t.advance_clock(d);
        if (!tickers.empty()) (void)tickers.back().try_send(app::PlaybackTick{});
        t.run_ui_until_idle();
    }
};

}  // namespace playtest
