#pragma once
// The storage page's timed work, as UI tasks of the view that holds the page. Each task keeps only a
// weak handle to the view and ends quietly once the view is gone; waits run on the application's
// clock (the virtual clock under gui's TestApp), measurements and the release of the preview's copies
// on background threads.
//
//   auto& page = storage_of(view);
//   if (open_storage_settings(page)) app.foreground().spawn(storage_measuring_task(weak, app, storage_of)).detach();
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/shell/storage_settings.hpp"
#include "gui/app.hpp"

namespace app {

inline constexpr std::chrono::seconds kStorageMeasureEvery{2};
inline constexpr std::chrono::seconds kClearWaitEvery{1};
inline constexpr int kClearWaitRounds = 10;
inline constexpr std::chrono::milliseconds kReleaseTimeout{3000};

template <class V>
using StoragePageOf = StoragePage& (*)(V&);

// While the page is open: every 2 seconds measure the folder in use and store a changed size. Ends
// (clearing the measuring flag) at the first round that finds the page closed.
template <class V>
gui::Task<void> storage_measuring_task(gui::WeakEntity<V> view, gui::App& app, StoragePageOf<V> page_of) {
    for (;;) {
        co_await app.foreground().timer(kStorageMeasureEvery);
        using Look = std::pair<std::shared_ptr<PreviewCopyEngine>, std::optional<std::filesystem::path>>;
        auto look = view.update(app, [&](V& v, gui::Context<V>&) -> Look {
            StoragePage& page = page_of(v);
            if (!page.settings.shown) return {nullptr, std::nullopt};
            return {page.engine, page.engine->folder()};
        });
        if (!look) co_return;
        if (!look->second) {
            (void)view.update(app, [&](V& v, gui::Context<V>&) { page_of(v).settings.measuring = false; });
            co_return;
        }
        auto job =
            app.background().spawn([engine = look->first, folder = *look->second] { return engine->measure(folder); });
        const std::uint64_t size = co_await job;
        const bool alive = view.update(app, [&](V& v, gui::Context<V>& cx) {
            StorageSettings& s = page_of(v).settings;
            if (s.shown && size != s.used) {
                s.used = size;
                cx.notify();
            }
        });
        if (!alive) co_return;
    }
}

// After the copies are deleted while some are still held: once a second, at most 10 times, retry the
// deletions until none is left; then say how many are still in use.
template <class V>
gui::Task<void> storage_clear_wait_task(gui::WeakEntity<V> view, gui::App& app, StoragePageOf<V> page_of) {
    for (int round = 0; round < kClearWaitRounds; ++round) {
        co_await app.foreground().timer(kClearWaitEvery);
        auto left = view.update(app, [&](V& v, gui::Context<V>& cx) {
            const std::uint64_t k = clear_wait_step(page_of(v));
            cx.notify();
            return k;
        });
        if (!left) co_return;
        if (*left == 0) break;
    }
    (void)view.update(app, [&](V& v, gui::Context<V>& cx) {
        clear_wait_final(page_of(v));
        cx.notify();
    });
}

// The clear: let the preview release its copies (at most 3 seconds), then delete them; when some are
// still held, the clear-wait task follows.
template <class V>
gui::Task<void> storage_clear_task(gui::WeakEntity<V> view, gui::App& app, StoragePageOf<V> page_of) {
    auto engine = view.update(app, [&](V& v, gui::Context<V>&) { return page_of(v).engine; });
    if (!engine) co_return;
    auto job = app.background().spawn([e = *engine] { return e->release_preview_files(kReleaseTimeout); });
    (void)co_await job;
    (void)view.update(app, [&](V& v, gui::Context<V>& cx) {
        if (finish_clearing_preview_copies(page_of(v))) {
            cx.app().foreground().spawn(storage_clear_wait_task(view, cx.app(), page_of)).detach();
        }
        cx.notify();
    });
}

// After a smooth-preview change while copies were being made: let the preview release its copies,
// then retry the waiting deletions and measure again.
template <class V>
gui::Task<void> storage_settle_task(gui::WeakEntity<V> view, gui::App& app, StoragePageOf<V> page_of) {
    auto engine = view.update(app, [&](V& v, gui::Context<V>&) { return page_of(v).engine; });
    if (!engine) co_return;
    auto job = app.background().spawn([e = *engine] { return e->release_preview_files(kReleaseTimeout); });
    (void)co_await job;
    (void)view.update(app, [&](V& v, gui::Context<V>& cx) {
        StoragePage& page = page_of(v);
        page.engine->prune_queue();
        page.settings.used = page.engine->measure(page.engine->folder());
        cx.notify();
    });
}

}  // namespace app
