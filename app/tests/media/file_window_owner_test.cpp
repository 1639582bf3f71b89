// A file window belongs to the window of the editor that asked for it: each window that asks for
// one, closed while its file window is up, closes that file window unanswered, and an answer that
// still comes opens nothing again and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/tests/export_support.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/interactive.hpp"

namespace file_window_owner_test {
namespace {

namespace fs = std::filesystem;

// File windows that stay up until the test answers them.
struct HeldWindows final : app::FileWindows {
    // Both kinds of request add their token here, so the size counts the requests made, and a
    // token tells later whether its asker gave up.
    std::vector<std::stop_token> stops;
    // Keeping the sender is what holds a request open: nothing is sent until the test takes it
    // from here, after the asking window has closed.
    std::vector<gui::OneShotSender<platform::PathsAnswer>> paths;
    std::vector<gui::OneShotSender<platform::PathAnswer>> new_paths;
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        stops.push_back(options.stop);
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        paths.push_back(std::move(tx));
        // `rx` is a structured binding, which a plain return would not move from, so the move is
        // spelled out.
        return std::move(rx);
    }
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) override {
        stops.push_back(options.stop);
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        new_paths.push_back(std::move(tx));
        return std::move(rx);
    }
    // Leaves no token behind, so a reveal would not count as a request for a file window.
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

// One row of the table below: the steps are kept apart so that the test can check the state
// between opening, asking and closing.
struct Asker {
    const char* window;
    std::function<void(app::Vexel&)> open;
    std::function<void(app::Vexel&)> ask;
    std::function<void(app::Vexel&)> close;
    std::function<bool(const app::Vexel&)> is_open;
};

// Runs the same sequence for each row: open the window, ask for files, close it, then answer late.
// The close must request a stop on the token, and the late answer must neither open the window
// again nor change the project.
TEST(FileWindowOwner, EachWindowsFileWindowClosesWithItAndItsLateAnswerGoesNowhere) {
    const std::vector<Asker> askers{
        {"the podcast window", [](app::Vexel& v) { app::open_podcast_setup(v); },
         [](app::Vexel& v) { app::ask_podcast_files(v); }, [](app::Vexel& v) { app::close_podcast_setup(v); },
         [](const app::Vexel& v) { return podcast_of(v).setup.has_value(); }},
        {"the library window", [](app::Vexel& v) { app::open_catalog_panel(v); },
         [](app::Vexel& v) { app::choose_addon_paths(v, false); }, [](app::Vexel& v) { app::close_catalog_panel(v); },
         [](const app::Vexel& v) { return templates_of(v).catalog_panel_open; }},
        {"the brand kit", [](app::Vexel& v) { app::open_brand_panel(v); },
         [](app::Vexel& v) { app::choose_brand_file(v, app::BrandFileSlot::logo); },
         [](app::Vexel& v) { app::close_brand_panel(v); },
         [](const app::Vexel& v) { return frame_of(v).brand_kit_open; }},
        {"the template gallery", [](app::Vexel& v) { app::open_template_gallery(v, std::nullopt); },
         [](app::Vexel& v) { app::ask_own_clips(v); }, [](app::Vexel& v) { app::close_template_gallery(v); },
         [](const app::Vexel& v) { return templates_of(v).gallery_open; }},
        {"the moments window", [](app::Vexel& v) { app::open_moments_window(v); },
         [](app::Vexel& v) { app::choose_shorts_folder(v); }, [](app::Vexel& v) { app::close_moments_window(v); },
         [](const app::Vexel& v) { return moments_of(v).window_open; }},
        {"the settings", [](app::Vexel& v) { app::open_storage_settings(v); },
         [](app::Vexel& v) { app::choose_preview_folder(v); },
         [](app::Vexel& v) { app::close_storage_settings(storage_of(v).page); },
         [](const app::Vexel& v) { return storage_of(v).page.settings.shown; }},
        {"the export panel's Find", [](app::Vexel& v) { app::open_export_panel(v); },
         [](app::Vexel& v) { app::find_missing_file(v, "vid"); }, [](app::Vexel& v) { app::close_export_panel(v); },
         [](const app::Vexel& v) { return exporting_of(v).panel.has_value(); }},
        {"the export panel's Save window", [](app::Vexel& v) { app::open_export_panel(v); },
         [](app::Vexel& v) { app::open_save_window(v); }, [](app::Vexel& v) { app::close_export_panel(v); },
         [](const app::Vexel& v) { return exporting_of(v).panel.has_value(); }},
    };
    for (const Asker& a : askers) {
        SCOPED_TRACE(a.window);
        // A new fixture and new held windows for each row keep one row's requests and project out
        // of the next row's checks.
        export_test::Fixture f(export_test::video_project(2.0));
        auto windows = std::make_shared<HeldWindows>();
        f.act([&](app::Vexel& v) {
            interactive_of(v) = true;
            // The held windows go in before anything is asked, and the test keeps its own share of
            // them to read the tokens and send the answer.
            services_of(v).file_windows = windows;
            a.open(v);
        });
        ASSERT_TRUE(a.is_open(f.vexel()));
        f.act(a.ask);
        // Must end the test on failure, as `front()` below needs an element. Exactly one token
        // also means that one of the two sender lists has one entry and the other is empty.
        ASSERT_EQ(windows->stops.size(), 1u) << "no file window was asked for";
        // Shows that the stop found later comes from the close and was not there from the start.
        EXPECT_FALSE(windows->stops.front().stop_requested());
        // A copy, not a reference, so later changes can't reach it. It is taken after opening and
        // asking, so what those steps change is not counted, while a change made by the close
        // would be.
        const core::Project before = project_of(f.vexel());
        f.act(a.close);
        // If the window were still open here, the check after the late answer would prove nothing
        // about reopening.
        ASSERT_FALSE(a.is_open(f.vexel()));
        EXPECT_TRUE(windows->stops.front().stop_requested()) << "the file window stays up";
        const fs::path chosen = f.dir.path / "chosen.mp4";
        // Answers through whichever list the row filled: a row that asked for existing files has a
        // sender in `paths`, one that asked for a new path has it in `new_paths`. The answer is a
        // real choice rather than an empty one, so code still listening would have something to
        // act on.
        if (!windows->paths.empty()) windows->paths.front().send(std::optional(std::vector<fs::path>{chosen}));
        if (!windows->new_paths.empty()) windows->new_paths.front().send(std::optional(chosen));
        // Lets anything still waiting on the answer run before the checks; without it they could
        // pass just because the answer had not been handled yet.
        f.t.run_until_parked();
        EXPECT_FALSE(a.is_open(f.vexel())) << "the late answer opened it again";
        EXPECT_EQ(core::project_to_json(project_of(f.vexel())), core::project_to_json(before));
        // The request must leave no entry behind in the import state once its window is gone.
        EXPECT_TRUE(imports_of(f.vexel()).asked_windows.empty());
    }
}

}  // namespace
}  // namespace file_window_owner_test
