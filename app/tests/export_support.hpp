#pragma once
// Shared by the export panel's tests: a view over a small generated project, file windows that
// answer with a chosen path, and a wait for the export threads' results.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/export/phone_projects.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/export/export.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace export_test {

namespace fs = std::filesystem;

struct SaveWindows final : app::FileWindows {
    std::vector<platform::NewPathOptions> asked;
    std::optional<platform::PathAnswer> answer;  // none: the window never answers
    std::vector<fs::path> revealed;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) override {
        asked.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        if (answer) tx.send(*answer);
        return std::move(rx);
    }
    std::optional<platform::PathsAnswer> paths_answer;
    std::vector<platform::OpenPathsOptions> asked_paths;
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        asked_paths.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        if (paths_answer) tx.send(*paths_answer);
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path& path) override {
        revealed.push_back(path);
        return std::nullopt;
    }
};

// A project named "Trip" whose video track holds `seconds` of a generated 320×240 test picture.
inline core::Project video_project(double seconds, core::FrameFormat format = core::FrameFormat::Portrait) {
    core::Project p = core::new_project("Trip");
    p.settings.aspect = format;
    core::Asset a;
    a.id = "vid";
    a.name = "beach.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = seconds;
    a.width = 320;
    a.height = 240;
    a.src = testsupport::video_file({.seconds = seconds}).string();
    p.assets.emplace(a.id, a);
    p.clips.emplace("c1", media_clip("c1", "vid", p.tracks[1].id, 0, seconds));
    return p;
}

struct Fixture {
    shell_test::TempDir dir;
    gui::TestApp t;
    std::shared_ptr<SaveWindows> windows = std::make_shared<SaveWindows>();
    std::optional<gui::Entity<app::Vexel>> view;

    explicit Fixture(core::Project p) {
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "data" / "Projects";
        fakes.file_windows = windows;
        fakes.voice_clean_folder = dir.path / "voices";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
    }
    ~Fixture() {
        // The view waits for its threads when it goes; the export is stopped first.
        if (view) act([](app::Vexel& v) { app::close_export_panel(v); });
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(t.app(), *view, [&](app::Vexel& v) { f(v); });
        t.run_until_parked();
    }
    app::Vexel& vexel() { return const_cast<app::Vexel&>(vexeltest::read_view(t.app(), *view)); }
    const app::ExportPanel& panel() {
        EXPECT_TRUE(exporting_of(vexel()).panel.has_value());
        return *exporting_of(vexel()).panel;
    }
    // Runs the UI until `done` holds; the export threads post their results from outside.
    void wait_for(const std::function<bool()>& done) {
        auto& fg = *t.app().foreground().state();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            t.run_until_parked();
            if (done()) return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the export never reported";
            std::unique_lock lock(fg.mutex);
            fg.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return !fg.queue.empty(); });
        }
    }
    // The panel opened at a small size, so the test exports are quick.
    static void open_small(app::Vexel& v) {
        app::open_export_panel(v);
        exporting_of(v).panel->quality.short_side = 360;
    }
    // An export at the small size to `out`, as the Save window answers it, waited for to its end.
    void export_small_to(const fs::path& out) {
        windows->answer = platform::PathAnswer(std::optional<fs::path>(out));
        act([](app::Vexel& v) {
            open_small(v);
            app::open_save_window(v);
        });
        wait_for([&] { return !on_screen<app::ExportRunning>(); });
    }
    template <class S>
    bool on_screen() {
        return exporting_of(vexel()).panel && std::holds_alternative<S>(exporting_of(vexel()).panel->screen);
    }
};

}  // namespace export_test
