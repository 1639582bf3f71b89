#pragma once
// Opening a project without holding the window up: the document is read, parsed and checked on the
// background executor while the window shows "Opening …" with a Cancel, and only the newest open
// puts its project into the editor. Without executors (headless tests) the open runs at once.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/vexel/project/project_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

struct Vexel;

// Starts a new open shown as `name` (`store_id`: the Home card it came from): every earlier open
// still running is dropped when it ends. Returns the open's generation.
std::uint64_t begin_opening(Vexel& v, std::string name, std::optional<std::string> store_id);
// True while the open of `generation` is the newest and nobody cancelled it.
[[nodiscard]] bool opening_is_current(const Vexel& v, std::uint64_t generation);
// The Cancel of "Opening …", and what every project put into the editor does: a running open is
// dropped when its document arrives, and the window shows nothing more about it.
void cancel_opening(Vexel& v);

namespace opening_detail {

template <class R>
gui::Task<void> opening_task(gui::WeakEntity<Vexel> view, gui::App& app, std::uint64_t generation,
                             std::function<R()> read, std::function<void(Vexel&, R)> finish,
                             gui::OneShotSender<bool> done) {
    // Named locals only: g++ 12 mishandles co_await inside a larger expression.
    auto job = app.background().spawn(std::move(read));
    R got = co_await job;
    auto result = std::make_shared<std::optional<R>>(std::move(got));
    (void)with_vexel(app, view, [&](Vexel& v) {
        if (!opening_is_current(v, generation)) return;
        opening_of(v).name.reset();
        opening_of(v).store_id.reset();
        finish(v, std::move(**result));
        result->reset();
    });
    // A document nobody took (a newer open, Cancel, a closed window) is freed off the UI thread too:
    // freeing a large one takes a while.
    if (*result) {
        auto freeing = app.background().spawn([result] { result->reset(); });
        co_await freeing;
    }
    done.send(true);
}

}  // namespace opening_detail

// Runs `read` on the background executor and `finish` with its result on the UI thread, only while
// this open is still the newest. `read` must catch everything (a failure is part of its result); it is
// told whether the open was dropped meanwhile. The answer arrives when the open has ended, whether it
// was put in or dropped.
template <class R>
gui::OneShot<bool> open_in_background(Vexel& v, std::string name, std::optional<std::string> store_id,
                                      std::function<R(const std::atomic<bool>& dropped)> read_dropped,
                                      std::function<void(Vexel&, R)> finish) {
    auto [done, ended] = gui::one_shot<bool>();
    const std::uint64_t generation = begin_opening(v, std::move(name), std::move(store_id));
    std::function<R()> read = [read_dropped = std::move(read_dropped), dropped = opening_of(v).dropped] {
        return read_dropped(*dropped);
    };
    if (!services_of(v).app) {
        R result = read();
        opening_of(v).name.reset();
        opening_of(v).store_id.reset();
        finish(v, std::move(result));
        done.send(true);
        return std::move(ended);
    }
    services_of(v)
        .app->foreground()
        .spawn(opening_detail::opening_task<R>(services_of(v).self, *services_of(v).app, generation, std::move(read),
                                               std::move(finish), std::move(done)))
        .detach();
    return std::move(ended);
}

}  // namespace app
