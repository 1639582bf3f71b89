// The QA port's "map" answer on the busiest window a test drives: the editor in Advanced mode with a
// project of many tracks and clips, a clip selected with every inspector section open, the media
// drawer, the menu bar with a menu open, the export panel and the help overlay. One frame is drawn
// with probes on, then the answer is built again and again from that frame's registry. Prints the
// median time of one answer, the probe count and the ratio against one frame at 60 Hz (16.7 ms), and
// against the median time of that window's whole frame.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "bench/frame_bench.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/font_setup.hpp"
#include "gui/test_app.hpp"
#include "gui/text_system.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double frame_budget_ms = 1000.0 / 60.0;

// Eight video tracks and four text tracks, each with a row of clips.
core::Project busy_project() {
    using namespace opstest;
    core::Project p = empty_project();
    core::Asset video = asset("v", core::AssetKind::Video, 60.0, true);
    video.width = 1920;
    video.height = 1080;
    p.assets.emplace(video.id, video);
    for (int t = 0; t < 12; ++t) {
        const bool text_track = t >= 8;
        const std::string track_id = fmt::format("t{}", t);
        p.tracks.push_back(track(track_id, text_track ? core::TrackKind::Text : core::TrackKind::Video));
        for (int c = 0; c < 10; ++c) {
            const std::string id = fmt::format("c{}-{}", t, c);
            if (text_track) put(p, opstest::text(id, track_id, c * 3.0, 2.5));
            else put(p, opstest::media(id, track_id, c * 3.0, 2.5, "v"));
        }
    }
    return p;
}

}  // namespace

int main() {
    setenv("VEXEL_QA_PORT", "0", 1);
    const auto store = std::filesystem::temp_directory_path() / fmt::format("korvane-qa-map-bench-{}", ::getpid());
    std::filesystem::create_directories(store);
    double answer_ms = 0;
    double frame_ms = 0;
    std::size_t probes = 0;
    std::size_t bytes = 0;
    {
        gui::TestApp t;
        static const gui::TextSystem* text = [] {
            auto* s = new gui::TextSystem();
            (void)gui::add_ui_fonts(*s);
            return s;
        }();
        t.app().set_text_engine(std::shared_ptr<const gui::TextEngine>(text, [](const gui::TextEngine*) {}));
        app::VexelFakes fakes;
        fakes.store_dir = store;
        fakes.app = &t.app();
        auto view = app::new_test_vexel(t.app(), busy_project(), fakes);
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            home_of(v).editor_open = true;
            panels_of(v).mode = app::EditorMode::Advanced;
            inspector_of(v).all_sections_open = true;
            app::select_only(v, "c0-0");
            panels_of(v).panel = "media";
            workspace_of(v).drawer_open = true;
            menus_of(v).menu_bar_on = true;
            menus_of(v).open_menu = 1;
            app::open_export_panel(v);
            shortcuts_of(v).help_open = true;
        });
        t.open_window({.size = {1920, 1200}}, [view](gui::Window&, gui::App&) { return vexeltest::window_view(view); });
        t.run_until_parked();
        t.main_window().refresh();
        t.run_until_parked();
        probes = app::qa_probe_snapshot().size();
        const app::QaWindowFacts facts = app::qa_window_facts(t.main_window());
        const core::Project& project = project_of(vexeltest::read_view(t.app(), view));
        std::string reply;
        answer_ms = benchsupport::median_ms(
            200, [] {}, [&] { reply = app::answer_qa_command("map", facts, &project); });
        bytes = reply.size();
        // The same window's whole frame (built, laid out, painted), for scale.
        frame_ms = benchsupport::median_ms(
            15, [] {},
            [&] {
                t.main_window().refresh();
                t.run_until_parked();
            });
    }
    std::printf("QA \"map\" on the editor with every panel open, median of 200\n");
    std::printf("  probes in the answer: %zu (%zu bytes)\n", probes, bytes);
    std::printf("  one answer:           %.3f ms\n", answer_ms);
    std::printf("  one frame of it:      %.3f ms\n", frame_ms);
    std::printf("  frame budget at 60 Hz: %.1f ms (reference)\n", frame_budget_ms);
    std::printf("  ratio: %.4f of the budget (%.4f of the frame)\n", answer_ms / frame_budget_ms,
                frame_ms > 0 ? answer_ms / frame_ms : 0.0);
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return 0;
}
