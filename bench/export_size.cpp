// The export panel's size figure on the size test's corpus and on a Short as people make them (45.6 s
// of 1080×1920 from a moving phone-like clip, a music track and captions burned in all along, Best
// 1080p, with a smooth and a grainy picture). For each project it times the figure from the panel
// opening to the figure known, then the real export of the same project in the same process, and
// prints both, their ratio, the figure against the file written and the load average.
// `export_size short` runs only the two 45.6 s Shorts, `export_size middle` only the stretches of
// 15 and 25 s at 1080p (just past what is measured whole).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include <fmt/format.h>

#include "app/vexel/export/export.hpp"
#include "app/vexel/export/export_size.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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


core::Clip media_clip(std::string id, std::string asset, std::string track, double start, double length) {
    core::MediaClip c;
    c.id = std::move(id);
    c.asset_id = std::move(asset);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = length;
    return core::Clip(std::move(c));
}

void add_asset(core::Project& p, std::string id, core::AssetKind kind, const fs::path& src, double seconds,
               bool sound) {
    core::Asset a;
    a.id = id;
    a.name = src.filename().string();
    a.kind = kind;
    a.duration = seconds;
    if (kind != core::AssetKind::Audio) {
        a.width = kind == core::AssetKind::Image ? 1080 : 720;
        a.height = kind == core::AssetKind::Image ? 1920 : 1280;
    }
    a.has_audio = sound;
    a.src = src.string();
    p.assets.emplace(id, std::move(a));
}

// A picture on the video track and music under it, all along.
core::Project phone_project(double seconds, const fs::path& picture, bool sound) {
    core::Project p = core::new_project("Phone");
    add_asset(p, "cam", core::AssetKind::Video, picture, seconds, sound);
    add_asset(p, "song", core::AssetKind::Audio, testsupport::music_file(seconds), seconds, true);
    p.clips.emplace("c1", media_clip("c1", "cam", p.tracks[1].id, 0, seconds));
    p.clips.emplace("m1", media_clip("m1", "song", p.tracks[2].id, 0, seconds));
    return p;
}

// A line of four words every two seconds.
void add_captions(core::Project& p, double seconds) {
    for (int i = 0; i * 2.0 < seconds; ++i) {
        core::CaptionClip c;
        c.id = fmt::format("cap{}", i);
        c.track_id = p.tracks[0].id;
        c.start = i * 2.0;
        c.duration = std::min(2.0, seconds - c.start);
        for (int w = 0; w < 4; ++w) c.words.push_back({fmt::format("word{}", i * 4 + w), w * 0.5, w * 0.5 + 0.45, {}});
        c.preset = "auto";
        c.highlight_color = "#ffd400";
        p.clips.emplace(c.id, core::Clip(std::move(c)));
    }
}

struct Row {
    std::string what;
    double seconds;
    std::uint32_t short_side;
    core::Project project;
};

std::vector<Row> corpus() {
    std::vector<Row> rows;
    rows.push_back({"phone clip and music, 540p, 4 s", 4, 540, phone_project(4, testsupport::phone_clip(4), true)});
    rows.push_back({"phone clip and music, 540p, 13 s", 13, 540, phone_project(13, testsupport::phone_clip(13), true)});
    core::Project short_video = phone_project(10, testsupport::smooth_phone_clip(10), false);
    add_captions(short_video, 10);
    rows.push_back({"smooth Short, music, captions, 1080p, 10 s", 10, 1080, std::move(short_video)});
    rows.push_back({"a photo held with music, 540p, 20 s", 20, 540, phone_project(20, testsupport::still_phone_clip(20), false)});
    core::Project photo_then_clip = phone_project(14, testsupport::phone_clip(7), false);
    photo_then_clip.assets.at("cam").duration = 7;
    photo_then_clip.clips.at("c1").common().start = 7;
    photo_then_clip.clips.at("c1").common().duration = 7;
    add_asset(photo_then_clip, "photo", core::AssetKind::Image, testsupport::phone_photo(), 0, false);
    photo_then_clip.clips.emplace("p1", media_clip("p1", "photo", photo_then_clip.tracks[1].id, 0, 7));
    rows.push_back({"a photo for 7 s, then a phone clip, 1080p, 14 s", 14, 1080, std::move(photo_then_clip)});
    core::Project black_gap = phone_project(5, testsupport::phone_clip(5), false);
    black_gap.clips.at("c1").common().duration = 2;
    black_gap.clips.emplace("c2", media_clip("c2", "cam", black_gap.tracks[1].id, 3, 2));
    rows.push_back({"a phone clip with a black second, 1080p, 5 s", 5, 1080, std::move(black_gap)});
    return rows;
}

std::vector<Row> shorts() {
    constexpr double kSeconds = 45.6;
    std::vector<Row> rows;
    for (const bool grainy : {false, true}) {
        core::Project p = phone_project(kSeconds, grainy ? testsupport::grainy_phone_clip(kSeconds) : testsupport::smooth_phone_clip(kSeconds), false);
        add_captions(p, kSeconds);
        rows.push_back({std::string("45.6 s Short, ") + (grainy ? "grainy" : "smooth") + ", music, captions, 1080p",
                        kSeconds, 1080, std::move(p)});
    }
    return rows;
}

// Stretches just past what is measured whole, where the encoder's opening still weighs.
std::vector<Row> middles() {
    std::vector<Row> rows;
    for (const double seconds : {15.0, 25.0}) {
        core::Project smooth = phone_project(seconds, testsupport::smooth_phone_clip(seconds), false);
        add_captions(smooth, seconds);
        rows.push_back({fmt::format("smooth Short, music, captions, 1080p, {:g} s", seconds), seconds, 1080,
                        std::move(smooth)});
        rows.push_back({fmt::format("phone clip and music, 1080p, {:g} s", seconds), seconds, 1080,
                        phone_project(seconds, testsupport::phone_clip(seconds), true)});
    }
    return rows;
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

void measure(const fs::path& work, Row row) {
    gui::TestApp t;
    auto windows = std::make_shared<InstantSave>();
    app::VexelFakes fakes;
    fakes.store_dir = work / "data" / "Projects";
    fakes.file_windows = windows;
    auto view = app::new_test_vexel(t.app(), std::move(row.project), fakes);
    auto read = [&]() -> const app::Vexel& { return view.read(t.app()); };

    const double load_before = load_average();
    const auto t0 = Clock::now();
    view.update(t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
        app::open_export_panel(v);
        v.exporting.panel->quality.short_side = row.short_side;
        app::start_size_estimate(v);
        cx.notify();
    });
    run_until(t, [&] {
        const app::Vexel& v = read();
        return v.exporting.panel && !v.exporting.panel->size.running_key;
    });
    const double figure_time = std::chrono::duration<double>(Clock::now() - t0).count();
    const app::Vexel& shown = read();
    const auto [known, figure] = app::cached_export_size(shown, shown.exporting.panel->quality, 0, row.seconds);

    windows->answer = work / "out.mp4";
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
        "  %s: figure %.1f s, export %.1f s (reference), ratio %.3f; figure %.2f MB%s, file %.2f MB, figure / "
        "file %.3f; load average %.1f before, %.1f after\n",
        row.what.c_str(), figure_time, export_time, figure_time / export_time, figure / 1e6, known ? "" : " (unknown)",
        written / 1e6, written > 0 ? figure / written : 0.0, load_before, load_average());
    std::fflush(stdout);
    fs::remove(windows->answer, ec);
    view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>&) { app::close_export_panel(v); });
    t.run_ui_until_idle();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    const fs::path work = fs::temp_directory_path() / ("korvane-export-size-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::printf("Size figure against the real export of the same project (time to the figure / export time)\n");
    if (which.empty())
        for (Row& row : corpus()) measure(work, std::move(row));
    if (which.empty() || which == "middle")
        for (Row& row : middles()) measure(work, std::move(row));
    if (which.empty() || which == "short")
        for (Row& row : shorts()) measure(work, std::move(row));
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
