/*
 * Drives the application layer without a real display: entities and their handles, events,
 * observers, globals, windows, quit hooks and the run loop. Tests usually create a fresh TestApp,
 * change state through update, let the loop run until nothing is pending, then compare render
 * counts, logs or pixels with what is expected. Subscriptions are held in local variables or in
 * entity state, because dropping one ends the callbacks it stands for. Time is simulated, so
 * timers and busy stretches are checked by moving the clock, not by sleeping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gui/tests/app_fixture.hpp"

// A named namespace: unity builds merge the test files.
namespace app_test {
namespace {

using namespace gui;
using guitest::fn_view;

// A counter view: a 100 x 40 box whose colour depends on the count, and a counter of renders.
struct Counter {
    int count = 0;
    int renders = 0;
    AnyElement render(Window&, Context<Counter>& cx) {
        // Counting builds here lets a test tell a redraw that was asked for from one that was not.
        // The colour shows only the parity of the count: 0 and 2 paint blue, 1 paints red.
        ++renders;
        return div()
            .id("counter")
            .w(px(100))
            .h(px(40))
            .bg(count % 2 ? rgb(0xFF0000) : rgb(0x0000FF))
            .on_click(cx.listener([](Counter& self, const ClickEvent&, Window&, Context<Counter>&) { ++self.count; }));
    }
};

// The payload type selects the listeners: a subscription made for this type hears emits of this
// type and no others.
struct Changed {
    int value;
};

TEST(AppEntities, UpdateNotifyRedrawsTheWindowThatShowsTheEntity) {
    TestApp t;
    Entity<Counter> counter = t.app().new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
    const WindowHandle w = t.open_window({.size = {120, 60}}, [&](Window&, App&) { return any_view(counter); });
    EXPECT_EQ(counter.read(t.app()).renders, 1);
    // The probe returns 0xAARRGGBB, so the opaque blue given as 0x0000FF reads back with FF in
    // front.
    EXPECT_EQ(guitest::pixel(t.snapshot(w), 10, 10), 0xFF0000FFu);

    // A change without notify draws nothing new; notify redraws once.
    t.app().update(counter, [](Counter& c, Context<Counter>&) { c.count = 1; });
    t.run_until_parked();
    EXPECT_EQ(counter.read(t.app()).renders, 1);
    t.app().update(counter, [](Counter& c, Context<Counter>& cx) {
        // Two notifies within one update must cost one build: renders goes from 1 to 2, not to 3.
        cx.notify();
        cx.notify();
        (void)c;
    });
    t.run_until_parked();
    EXPECT_EQ(counter.read(t.app()).renders, 2);
    EXPECT_EQ(guitest::pixel(t.snapshot(w), 10, 10), 0xFFFF0000u);

    // A listener made with cx.listener updates through a weak handle and asks for the redraw.
    t.click({50, 20});
    // The earlier update left the count at 1, so the click makes it 2: even again, hence blue in
    // the pixel below. The third render shows that the listener needed no explicit notify of its
    // own.
    EXPECT_EQ(counter.read(t.app()).count, 2);
    EXPECT_EQ(counter.read(t.app()).renders, 3);
    EXPECT_EQ(guitest::pixel(t.snapshot(w), 10, 10), 0xFF0000FFu);
}

TEST(AppEntities, WeakHandleSkipsAGoneEntityAndTheStateDiesWithTheLastHandle) {
    TestApp t;
    // The use count of this pointer reveals when the entity's state is destroyed, which no handle
    // could report from outside.
    auto alive = std::make_shared<int>(0);
    struct Holder {
        std::shared_ptr<int> token;
    };
    std::optional<Entity<Holder>> e = t.app().new_entity<Holder>([&](Context<Holder>&) { return Holder{alive}; });
    WeakEntity<Holder> weak = e->downgrade();
    // An update through a weak handle reports whether it ran; when the callback returns a value,
    // that value comes back inside an optional instead.
    EXPECT_TRUE(weak.update(t.app(), [](Holder&, Context<Holder>&) {}));
    EXPECT_EQ(weak.update(t.app(), [](Holder&, Context<Holder>&) { return 7; }), std::optional<int>(7));
    // One reference belongs to the test and one to the Holder stored in the entity.
    EXPECT_EQ(alive.use_count(), 2);
    // This destroys the only strong handle. The weak one must not keep the state alive, so the
    // count falls back to 1 straight away, with no turn of the loop needed.
    e.reset();
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_FALSE(weak.alive());
    // The flag separates a callback that was skipped from one that ran and whose result got lost.
    bool ran = false;
    EXPECT_FALSE(weak.update(t.app(), [&](Holder&, Context<Holder>&) { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(AppEntities, EmitReachesSubscribersAfterTheUpdateUntilTheSubscriptionIsDropped) {
    TestApp t;
    struct Source {};
    struct Sink {
        std::vector<int> seen;
        Subscription sub;
    };
    Entity<Source> source = t.app().new_entity<Source>([](Context<Source>&) { return Source{}; });
    Entity<Sink> sink = t.app().new_entity<Sink>([&](Context<Sink>& cx) {
        Sink s;
        // The subscription lives in the sink's own state, so it lasts as long as the sink or until
        // it is reset there.
        s.sub = cx.subscribe<Changed>(
            source, [](Sink& self, const Changed& c, Context<Sink>&) { self.seen.push_back(c.value); });
        return s;
    });
    t.app().update(source, [&](Source&, Context<Source>& cx) {
        cx.emit(Changed{1});
        cx.emit(std::string("another type: not delivered"));
        cx.emit(Changed{2});
        // Effects wait for the update to end.
        EXPECT_TRUE(sink.read(t.app()).seen.empty());
    });
    // Both matching events arrive in the order they were emitted, once the outer update has
    // returned and without running the loop.
    EXPECT_EQ(sink.read(t.app()).seen, (std::vector<int>{1, 2}));

    // Resetting the subscription cuts delivery while both entities stay alive, so the 3 emitted
    // next must leave the list as it was.
    t.app().update(sink, [](Sink& s, Context<Sink>&) { s.sub.reset(); });
    t.app().update(source, [](Source&, Context<Source>& cx) { cx.emit(Changed{3}); });
    EXPECT_EQ(sink.read(t.app()).seen, (std::vector<int>{1, 2}));
}

TEST(AppEntities, ObserveDeferAndGlobals) {
    TestApp t;
    struct Model {
        int v = 0;
    };
    struct Watcher {
        // Starts at -1, a value the model never holds, so an observer that never ran cannot pass
        // for one that saw 0.
        int seen = -1;
        Subscription sub;
    };
    Entity<Model> model = t.app().new_entity<Model>([](Context<Model>&) { return Model{}; });
    Entity<Watcher> watcher = t.app().new_entity<Watcher>([&](Context<Watcher>& cx) {
        Watcher w;
        // An observer is told only that the model changed, so it keeps a handle and reads the new
        // value itself.
        w.sub = cx.observe(model, [m = model](Watcher& self, Context<Watcher>& c) { self.seen = m.read(c.app()).v; });
        return w;
    });
    std::vector<std::string> order;
    t.app().update(model, [&](Model& m, Context<Model>& cx) {
        m.v = 5;
        cx.notify();
        // Deferred work runs after the current update and receives the state anew. That is why
        // "update" is logged first although this line stands before it.
        cx.defer([&](Model& self, Context<Model>&) { order.push_back("deferred sees " + std::to_string(self.v)); });
        order.push_back("update");
    });
    EXPECT_EQ(watcher.read(t.app()).seen, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "deferred sees 5"}));

    struct Theme {
        int accent = 3;
    };
    EXPECT_FALSE(t.app().has_global<Theme>());
    t.app().set_global(Theme{});
    EXPECT_EQ(t.app().global<Theme>().accent, 3);
    // The global is handed out by reference, so this write changes the stored object.
    t.app().global<Theme>().accent = 9;
    // Globals are kept one per type: storing a string must neither replace nor reset the Theme,
    // whose accent stays 9.
    t.app().set_global(std::string("keymap"));
    EXPECT_EQ(t.app().global<Theme>().accent, 9);
    EXPECT_EQ(t.app().global<std::string>(), "keymap");
}

TEST(AppLifecycle, QuitHooksRunInOrderAndWindowsCloseWithTheirCallbacks) {
    TestApp t;
    std::vector<std::string> log;
    // The returned handles have to stay in scope, since resetting one removes its hook, as
    // `dropped` shows with an entry that must not appear in the log.
    auto a = t.app().on_app_quit([&](App&) { log.push_back("save"); });
    auto b = t.app().on_app_quit([&](App&) { log.push_back("stop workers"); });
    auto dropped = t.app().on_app_quit([&](App&) { log.push_back("never"); });
    dropped.reset();
    auto closed =
        t.app().on_window_closed([&](WindowHandle h, App&) { log.push_back("closed " + std::to_string(h.id)); });
    std::vector<std::string> urls;
    t.app().on_open_urls([&](const std::vector<std::string>& u, App&) { urls = u; });

    const WindowHandle w1 = guitest::open(t, {50, 50}, [] { return div().size_full(); });
    const WindowHandle w2 = guitest::open(t, {50, 50}, [] { return div().size_full(); });
    // Activation changes reach every watcher with the window they concern.
    std::vector<std::string> focus;
    auto watching = t.app().on_window_activation(
        [&](WindowHandle h, bool active, App&) { focus.push_back(std::to_string(h.id) + (active ? " on" : " off")); });
    t.inject(WindowActivation{false}, w2);
    t.inject(WindowActivation{true}, w2);
    // Each injected change gives one entry that names the second window, though the watcher is
    // registered for the whole application.
    EXPECT_EQ(focus, (std::vector<std::string>{std::to_string(w2.id) + " off", std::to_string(w2.id) + " on"}));
    EXPECT_TRUE(t.app().window(w2)->active());
    watching.reset();
    t.inject(WindowActivation{false}, w2);
    // Still the two entries from before: the change injected after the reset went unheard.
    EXPECT_EQ(focus.size(), 2u);
    // The close button of the first window: a handler that asks first keeps it open (the session's
    // end is told apart), then lets it close.
    bool ask = true;
    std::vector<bool> endings;
    auto asking = t.app().on_window_close_requested([&](WindowHandle h, const WindowCloseRequested& r, App&) {
        endings.push_back(r.session_ending);
        // Returning false keeps the window open. That happens only for the first window while
        // `ask` is true; once it is false the same handler lets the close go ahead.
        return h != w1 || !ask;
    });
    t.inject(WindowCloseRequested{}, w1);
    t.inject(WindowCloseRequested{.session_ending = true}, w1);
    // Neither request closed anything, not even the one that says the session is ending: the
    // handler's refusal counts in both cases.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.app().windows(), (std::vector<WindowHandle>{w1, w2}));
    EXPECT_EQ(endings, (std::vector<bool>{false, true}));
    ask = false;
    t.inject(WindowCloseRequested{}, w1);
    asking.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"closed " + std::to_string(w1.id)}));
    EXPECT_FALSE(t.app().close_window(w1));  // no longer names a window
    EXPECT_EQ(t.app().windows(), (std::vector<WindowHandle>{w2}));

    t.app().open_urls({"file:///tmp/a.mp4"});
    EXPECT_EQ(urls, (std::vector<std::string>{"file:///tmp/a.mp4"}));

    t.app().quit();
    t.run_until_parked();
    // Quit hooks run in the order they were registered, and only then do the remaining windows
    // close, so a hook can still reach them. The first window appears once, from its earlier
    // close.
    EXPECT_EQ(log, (std::vector<std::string>{"closed " + std::to_string(w1.id), "save", "stop workers",
                                             "closed " + std::to_string(w2.id)}));
    EXPECT_TRUE(t.app().windows().empty());
}

TEST(AppLifecycle, FramesPresentedAndBusyStretchesReachTheirWatchersUntilDropped) {
    TestApp t;
    std::vector<uint64_t> presented;
    std::vector<Duration> busy;
    auto frames = t.app().on_frame_presented([&](WindowHandle h) { presented.push_back(h.id); });
    auto work = t.app().on_busy([&](Duration d) { busy.push_back(d); });
    const WindowHandle w = guitest::open(t, {50, 50}, [] { return div().size_full(); });
    // Opening the window already presents a frame, and reading the last entry below needs at least
    // one.
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(presented.back(), w.id);
    // Nothing to do: no frame, no report, however long the quiet lasts.
    presented.clear();
    busy.clear();
    t.advance_clock(std::chrono::seconds(3));
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(busy.empty());
    // A redraw is one frame; work that held the UI thread for 40 ms is reported as such.
    t.window(w).refresh();
    // Moving the platform clock inside a posted task makes that task look 40 ms long without any
    // real waiting.
    t.app().foreground().post([&] { t.platform().set_now(t.now() + std::chrono::milliseconds(40)); });
    t.run_until_parked();
    EXPECT_EQ(presented, std::vector<uint64_t>{w.id});
    ASSERT_FALSE(busy.empty());
    // Other, shorter stretches may be reported in the same run, so the longest one is compared.
    EXPECT_EQ(*std::max_element(busy.begin(), busy.end()), std::chrono::milliseconds(40));
    frames.reset();
    work.reset();
    t.window(w).refresh();
    t.run_until_parked();
    // The one entry is the earlier redraw's; the refresh after the reset added none.
    EXPECT_EQ(presented.size(), 1u);
}

// A view that learns its width only at prepaint, as a timeline fitting a project to its panel does:
// it draws red until it knows the width, green after. `asks` is how many prepaints in a row find
// something new and ask for another build.
struct Fitting {
    int asks = 1;
    bool fitted = false;
    int builds = 0;
    AnyElement render(Window&, Context<Fitting>& cx) {
        ++builds;
        // The canvas callback holds a weak handle, so an element tree that is still around does
        // not keep the entity alive.
        auto weak = cx.weak_entity();
        App* app = &cx.app();
        return div()
            .size_full()
            .bg(fitted ? rgb(0x00FF00) : rgb(0xFF0000))
            .child(canvas(
                       [weak, app](const PrepaintInfo&) {
                           (void)weak.update(*app, [](Fitting& f, Context<Fitting>& c) {
                               // Without this stop each prepaint would notify again and the view
                               // would never settle.
                               if (f.asks == 0) return;
                               --f.asks;
                               f.fitted = true;
                               c.notify();
                           });
                           return std::any{};
                       },
                       [](const PaintInfo&, std::any&, Painter&) {})
                       .size_full());
    }
};

// What a prepaint asks for is in the first frame shown: no frame is presented to be replaced at once.
// A prepaint that asks at every frame still gets one build a frame, shown a frame late.
TEST(AppLifecycle, AFrameWhosePrepaintAsksForAnotherBuildIsBuiltAgainBeforeItIsShown) {
    // One ask is answered within the first frame. Six asks outlast the single rebuild allowed
    // before showing, so the later ones spread over later frames.
    for (const int asks : {1, 6}) {
        SCOPED_TRACE(asks);
        TestApp t;
        Entity<Fitting> view = t.app().new_entity<Fitting>([&](Context<Fitting>&) { return Fitting{asks}; });
        // Filled from inside the presented callback, so it keeps the colour of each frame as
        // shown, including those replaced later.
        std::vector<uint32_t> shown;  // the colour of each frame presented
        auto frames = t.app().on_frame_presented(
            [&](WindowHandle h) { shown.push_back(guitest::pixel(t.app().window(h)->snapshot(), 5, 5)); });
        t.open_window({.size = {40, 40}}, [&](Window&, App&) { return any_view(view); });
        t.run_until_parked();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), 0xFF00FF00u) << "the first frame shown was built before the prepaint's answer";
        EXPECT_EQ(view.read(t.app()).asks, 0);
        // One build more than frames shown, at most: the first frame's, made again once.
        EXPECT_LE(view.read(t.app()).builds, static_cast<int>(shown.size()) + 1);
        // With six asks, builds 1 and 2 go into the first frame and use two asks; builds 3 to 6
        // use the other four, one a frame; build 7 shows the last change. That makes seven builds
        // for six frames.
        EXPECT_EQ(shown.size(), asks == 1 ? 1u : static_cast<size_t>(asks));
    }
}

TEST(AppLifecycle, RunLoopWaitsForTimersAndWorkersThenEndsOnQuit) {
    std::vector<std::string> log;
    // The call returns only when the application quits, so the log is complete when it is
    // compared.
    const int code = App::run(std::make_unique<HeadlessPlatform>(), [&](App& app) {
        // Detaching keeps the hook registered although no handle to it is stored.
        app.on_app_quit([&](App&) { log.push_back("quit hook"); }).detach();
        // The coroutine gets the application and the log as parameters, not captures: parameters
        // live in the coroutine's frame, while captures would die with the lambda object during
        // the first wait.
        app.foreground()
            .spawn(
                [](App& a, std::vector<std::string>& l) -> Task<void> {
                    const Instant start = a.now();
                    co_await a.foreground().timer(std::chrono::seconds(5));
                    l.push_back(
                        "timer after " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(a.now() - start).count()) +
                        " s");
                    // The loop sleeps until the worker's result wakes it.
                    l.push_back(co_await a.background().spawn([] { return std::string("worker"); }));
                    a.quit();
                },
                std::ref(app), std::ref(log))
            .detach();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"timer after 5 s", "worker", "quit hook"}));
}

using AppDeathTest = ::testing::Test;

TEST_F(AppDeathTest, NestedUpdateOfTheSameEntityStopsTheProgram) {
    // The threadsafe style runs the test binary again for the dying statement instead of
    // continuing in a bare fork, which matters once a process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The whole setup stands inside the statement, so it is the child process that builds it. The
    // counter is the first entity of a new application, hence the 1 in the expected message.
    EXPECT_DEATH(
        {
            TestApp t;
            Entity<Counter> c = t.app().new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
            t.app().update(c, [&](Counter&, Context<Counter>& cx) {
                cx.app().update(c, [](Counter& inner, Context<Counter>&) { ++inner.count; });
            });
        },
        "update of entity 1 started inside an update of the same entity");
}

TEST(AppEntities, UpdatesOfDifferentEntitiesNest) {
    TestApp t;
    Entity<Counter> a = t.app().new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
    Entity<Counter> b = t.app().new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
    // Only an update of the same entity is refused. Nesting into another one works, and the sum of
    // 1 and 2 proves that both callbacks ran.
    t.app().update(a, [&](Counter& ca, Context<Counter>& cx) {
        ca.count = 1;
        cx.app().update(b, [](Counter& cb, Context<Counter>&) { cb.count = 2; });
    });
    EXPECT_EQ(a.read(t.app()).count + b.read(t.app()).count, 3);
}

}  // namespace
}  // namespace app_test
