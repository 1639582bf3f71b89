// The export panel's size figure on a Short as people make them: 45.6 s of 1080×1920 from a moving
// phone-like clip, a music track and captions burned in all along, Best (1080p). For two kinds of
// picture (smooth, grainy) it times the figure from the panel opening to the figure known, then the
// real export of the same project in the same process, and prints both, their ratio and the figure
// against the file written.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <fmt/format.h>

#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_size.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 45.6;

struct InstantSave final : app::FileWindows {
    fs::path answer;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        tx.send(platform::PathAnswer(std::optional<fs::path>(answer)));
        return std::move(rx);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions) override {
        return std::move(gui::one_shot<platform::PathsAnswer>().second);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

fs::path picture(const std::string& kind) {
    const std::string t = fmt::format("{:g}", kSeconds);
    const std::string source = kind == "smooth" ? "gradients=s=720x1280:rate=30:speed=0.02"
                                                : "testsrc2=size=720x1280:rate=30,noise=alls=8:allf=t";
    return testsupport::make_media(kind + "-720x1280-" + t + "s.mp4",
                                   {"-f", "lavfi", "-i", source, "-t", t, "-c:v", "libx264", "-preset", "ultrafast",
                                    "-crf", "12", "-g", "30", "-pix_fmt", "yuv420p"});
}

core::Project short_project(const std::string& kind) {
    const std::string t = fmt::format("{:g}", kSeconds);
    core::Project p = core::new_project("Short");
    core::Asset v;
    v.id = "cam";
    v.name = "phone.mp4";
    v.kind = core::AssetKind::Video;
    v.duration = kSeconds;
    v.width = 720;
    v.height = 1280;
    v.src = picture(kind).string();
    p.assets.emplace(v.id, v);
    core::Asset m;
    m.id = "song";
    m.name = "song.m4a";
    m.kind = core::AssetKind::Audio;
    m.duration = kSeconds;
    m.has_audio = true;
    m.src = testsupport::make_media("music-" + t + "s.m4a",
                                    {"-f", "lavfi", "-i", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3", "-ac",
                                     "2", "-t", t, "-c:a", "aac", "-b:a", "160k"})
                .string();
    p.assets.emplace(m.id, m);
    auto clip = [](std::string id, std::string asset, std::string track) {
        core::MediaClip c;
        c.id = std::move(id);
        c.asset_id = std::move(asset);
        c.track_id = std::move(track);
        c.duration = kSeconds;
        return core::Clip(std::move(c));
    };
    p.clips.emplace("c1", clip("c1", "cam", p.tracks[1].id));
    p.clips.emplace("m1", clip("m1", "song", p.tracks[2].id));
    for (int i = 0; i * 2.0 < kSeconds; ++i) {
        core::CaptionClip c;
        c.id = fmt::format("cap{}", i);
        c.track_id = p.tracks[0].id;
        c.start = i * 2.0;
        c.duration = std::min(2.0, kSeconds - c.start);
        for (int w = 0; w < 4; ++w) c.words.push_back({fmt::format("word{}", i * 4 + w), w * 0.5, w * 0.5 + 0.45, {}});
        c.preset = "auto";
        c.highlight_color = "#ffd400";
        p.clips.emplace(c.id, core::Clip(std::move(c)));
    }
    return p;
}

double load_average() {
    double l = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = 0;
        std::fclose(f);
    }
    return l;
}

// Runs the UI until `done`, waking on the threads' messages.
template <class F>
void run_until(gui::TestApp& t, F&& done) {
    auto& fg = *t.app().foreground().state();
    for (;;) {
        t.run_ui_until_idle();
        if (done()) return;
        std::unique_lock lock(fg.mutex);
        fg.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !fg.queue.empty(); });
    }
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("korvane-export-size-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::printf("Size figure against the real export (45.6 s 1080x1920 Short, music, captions, Best 1080p)\n");
    for (const std::string kind : {"smooth", "grainy"}) {
        gui::TestApp t;
        auto windows = std::make_shared<InstantSave>();
        app::VexelFakes fakes;
        fakes.store_dir = work / "data" / "Projects";
        fakes.file_windows = windows;
        auto view = app::new_test_vexel(t.app(), short_project(kind), fakes);
        auto read = [&]() -> const app::Vexel& { return view.read(t.app()); };

        const double load_before = load_average();
        const auto t0 = Clock::now();
        view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            app::open_export_panel(v);
            v.exporting.panel->quality.short_side = 1080;
            app::start_size_estimate(v);
            cx.notify();
        });
        run_until(t, [&] {
            const app::Vexel& v = read();
            return v.exporting.panel && !v.exporting.panel->size.running_key;
        });
        const double figure_time = std::chrono::duration<double>(Clock::now() - t0).count();
        const app::Vexel& shown = read();
        const auto [known, figure] = app::cached_export_size(shown, shown.exporting.panel->quality, 0, kSeconds);

        windows->answer = work / (kind + ".mp4");
        const auto t1 = Clock::now();
        view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            app::open_save_window(v);
            cx.notify();
        });
        run_until(t, [&] {
            const app::Vexel& v = read();
            return v.exporting.panel && (std::holds_alternative<app::ExportDone>(v.exporting.panel->screen) ||
                                         std::holds_alternative<app::ExportFailed>(v.exporting.panel->screen));
        });
        const double export_time = std::chrono::duration<double>(Clock::now() - t1).count();
        std::error_code ec;
        const double written = double(fs::file_size(windows->answer, ec));
        std::printf(
            "  %s picture: figure %.1f s, export %.1f s (reference), ratio %.3f; figure %.1f MB%s, file "
            "%.1f MB, figure / file %.2f; load average %.1f before, %.1f after\n",
            kind.c_str(), figure_time, export_time, figure_time / export_time, figure / 1e6, known ? "" : " (unknown)",
            written / 1e6, written > 0 ? figure / written : 0.0, load_before, load_average());
        view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>&) { app::close_export_panel(v); });
        t.run_ui_until_idle();
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
