// The engines whose answers the main window's view takes in its reply loops, started as the view
// starts them: every engine runs, each on its own named thread, in the loops' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "core/tests/ops_support.hpp"
#include "media/preview/copies.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace result_loops_test {
namespace {

namespace fs = std::filesystem;

// This process's threads by id, which only grows: the order they were started in.
std::vector<std::pair<long, std::string>> process_threads() {
    std::vector<std::pair<long, std::string>> out;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        out.emplace_back(std::stol(task.path().filename().string()), name);
    }
    std::ranges::sort(out);
    return out;
}

// The engines' threads started since `before`, by the names they give themselves (cut to the 15
// bytes Linux keeps).
std::vector<std::string> engine_threads_since(const std::vector<std::pair<long, std::string>>& before) {
    static const std::vector<std::string> engines{"voice-clean",     "waveforms",  "preview-copies-",
                                                  "preview-decoder", "thumbnails", "filmstrips"};
    std::vector<std::string> out;
    for (const auto& thread : process_threads())
        if (std::ranges::find(before, thread) == before.end() &&
            std::ranges::find(engines, thread.second) != engines.end())
            out.push_back(thread.second);
    return out;
}

TEST(ResultLoops, EveryEngineStartsOnceInTheLoopsOrder) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    shell_test::TempDir dir;
    kittest::KitApp kit;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    fakes.voice_clean_folder = dir.path / "Voice clean-up";
    gui::Entity<app::Vexel> view = app::new_test_vexel(kit.t.app(), opstest::empty_project(), std::move(fakes));
    const auto before = process_threads();
    vexeltest::update_view(kit.t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        storage_of(v).page.settings.shared = std::make_shared<media::StorageSettings>(
            dir.path / "copies", 8 * media::kGiB,
            [](const fs::path&) { return std::optional<std::uint64_t>(100 * media::kGiB); });
        app::start_result_loops(v);
    });
    // A thread takes its name once it runs: wait for all eight (two copy workers, two decoders).
    const std::vector<std::string> order{"voice-clean",     "waveforms",       "preview-copies-", "preview-copies-",
                                         "preview-decoder", "preview-decoder", "thumbnails",      "filmstrips"};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine_threads_since(before).size() < order.size() && std::chrono::steady_clock::now() < until) {
        kit.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The copy workers come before the decoders, which read their finished copies.
    EXPECT_EQ(engine_threads_since(before), order);
    const app::Vexel& v = vexeltest::read_view(kit.t.app(), view);
    EXPECT_TRUE(voice_of(v).clean_service);
    EXPECT_TRUE(timeline_of(v).waveform_thread);
    EXPECT_TRUE(stage_of(v).engine);
    EXPECT_TRUE(stage_of(v).copies);
    EXPECT_TRUE(timeline_of(v).picture_threads);

    // The window starts them after its first frame and a start action before its own work: a second
    // start keeps every engine, and what was queued to it, as it is.
    const auto* voice = voice_of(v).clean_service.get();
    const auto* preview = stage_of(v).engine.get();
    const auto* copies = stage_of(v).copies.get();
    vexeltest::update_view(kit.t.app(), view,
                           [](app::Vexel& x, gui::Context<app::Vexel>&) { app::start_result_loops(x); });
    const app::Vexel& again = vexeltest::read_view(kit.t.app(), view);
    EXPECT_EQ(voice_of(again).clean_service.get(), voice);
    EXPECT_EQ(stage_of(again).engine.get(), preview);
    EXPECT_EQ(stage_of(again).copies.get(), copies);
}

}  // namespace
}  // namespace result_loops_test
