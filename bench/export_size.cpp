// The export panel's size figure on the size corpora and on a Short as people make them (45.6 s
// of 1080×1920 from a moving phone-like clip, a music track and captions burned in all along, Best
// 1080p, with a smooth and a grainy picture). For each project it times the figure from the panel
// opening to the first figure shown (a rough one when the measured one is late) and to the measured
// figure, then the real export of the same project in the same process, and prints them, their
// ratio, each figure against the file written, the file against the rate the export asks for, and
// the load average.
// `export_size short` runs only the two 45.6 s Shorts, `export_size middle` only the stretches of
// 15 and 25 s at 1080p, `export_size corpus` only the size corpus of phone_projects.hpp (its last row
// the mixed Short: a phone's HEVC film, an H.264 clip, music, captions and a title), and
// `export_size generated` the generated corpus (app/tests/export/size_corpus.hpp): `--rows=N` rows
// (20 unless told, from row `--from=N`) of `--seed=S` (1 unless told), ending with the median and the
// worst time to the first figure, how many were rough, the worst figure against its file and how
// many rows met both 5 s and 25 % (and how many of those with the measured figure). `--make` only makes the corpus's
// media (a run as another user then only reads them);
// `--sizes=FILE` keeps each row's real file size in FILE and exports only the rows not there yet
// for the same media and the same build (the file does not change with the load, so a run under load
// then times only the figures). The view waits on its figure as the window's does (its scheduling
// group raised while the figure is worked out, where the user may). `--session-loops=N` runs N busy loops for each core
// the bench may use, each in a login session of its own, through both the figure and the export (run it under taskset
// for two cores). Each row also prints the figure's processor time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fmt/format.h>

#include "app/vexel/export/export.hpp"
#include "app/tests/export/phone_projects.hpp"
#include "app/tests/export/size_corpus.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/view/open_project.hpp"
#include "media/export/job_builder.hpp"
#include "app/vexel/workspace/real_time.hpp"
#include "bench/instant_save.hpp"
#include "bench/session_loops.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using export_test::add_captions;
using export_test::phone_project;
using Row = export_test::SizeCase;

std::vector<Row> shorts() {
    constexpr double kSeconds = 45.6;
    std::vector<Row> rows;
    for (const bool grainy : {false, true}) {
        core::Project p = phone_project(
            kSeconds, grainy ? testsupport::grainy_phone_clip(kSeconds) : testsupport::smooth_phone_clip(kSeconds),
            false);
        add_captions(p, kSeconds);
        rows.push_back({std::string("45.6 s Short, ") + (grainy ? "grainy" : "smooth") + ", music, captions, 1080p",
                        kSeconds, 1080, std::move(p)});
    }
    return rows;
}

// Stretches of middling length, where the encoder's opening still weighs.
std::vector<Row> middles() {
    std::vector<Row> rows;
    for (const double seconds : {15.0, 25.0}) {
        core::Project smooth = phone_project(seconds, testsupport::smooth_phone_clip(seconds), false);
        add_captions(smooth, seconds);
        rows.push_back(
            {fmt::format("smooth Short, music, captions, 1080p, {:g} s", seconds), seconds, 1080, std::move(smooth)});
        rows.push_back({fmt::format("phone clip and music, 1080p, {:g} s", seconds), seconds, 1080,
                        phone_project(seconds, testsupport::phone_clip(seconds), true)});
    }
    return rows;
}

// The machine's load average over the last minute (0 where the system does not tell).
double load_average() {
    double l = 0;
    return getloadavg(&l, 1) == 1 ? l : 0.0;
}

// This process's processor time so far, every thread's.
double processor_seconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + 1e-6 * double(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
}

// Runs the UI until `done`, waking on the threads' messages; the app's clock keeps pace with the
// wall clock, as the window's does, so its timers fire when they would there.
template <class F>
void run_until(gui::TestApp& t, F&& done) {
    auto& fg = *t.app().foreground().state();
    auto last = Clock::now();
    for (;;) {
        t.run_ui_until_idle();
        const auto now = Clock::now();
        t.advance_clock(std::chrono::duration_cast<gui::Duration>(now - last));
        last = now;
        t.run_ui_until_idle();
        if (done()) return;
        std::unique_lock lock(fg.mutex);
        fg.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !fg.queue.empty(); });
    }
}

struct Measured {
    double figure_time = 0;  // to the first figure shown, rough or measured
    double ratio = 0;        // that figure / file
    bool rough = false;
    double measured_time = 0;  // to the measured figure
    double measured_ratio = 0;
};

// What a row's saved file size belongs to: its text, the bytes of each of its sources (a source drawn
// again under the same name is other media) and this build of the bench (another build may export
// otherwise). A size saved by an earlier build or for earlier media is not this row's file: read as
// it, the file of an export without the rate's ceiling stood for one with it.
std::string row_identity(const Row& row) {
    std::error_code ec;
    std::string id = row.what;
    for (const auto& [name, asset] : row.project.assets) {
        const auto bytes = fs::file_size(asset.src, ec);
        id += fmt::format(" | {} {}", name, ec ? 0 : bytes);
    }
    static const std::string build = [] {
        std::error_code e;
        const fs::path self = fs::read_symlink("/proc/self/exe", e);
        const auto when = fs::last_write_time(self, e);
        return e ? std::string("unknown build") : fmt::format("build {}", when.time_since_epoch().count());
    }();
    return id + " | " + build;
}

// The real export's file size of each row a run of this build wrote before (`--sizes=FILE`): a row
// found there is not exported again, so a run under load times only the figure. One
// "bytes<TAB>row_identity" line each.
class KnownSizes {
public:
    explicit KnownSizes(fs::path file) : file_(std::move(file)) {
        std::ifstream in(file_);
        std::string line;
        while (std::getline(in, line)) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos) sizes_[line.substr(tab + 1)] = std::strtod(line.c_str(), nullptr);
        }
    }
    [[nodiscard]] std::optional<double> find(const std::string& what) const {
        if (file_.empty()) return std::nullopt;
        const auto it = sizes_.find(what);
        return it == sizes_.end() ? std::nullopt : std::optional<double>(it->second);
    }
    void add(const std::string& what, double bytes) {
        if (file_.empty() || !(bytes > 0)) return;
        sizes_[what] = bytes;
        std::ofstream(file_, std::ios::app) << fmt::format("{:.0f}\t{}\n", bytes, what);
    }

private:
    fs::path file_;
    std::map<std::string, double> sizes_;
};

Measured measure(const fs::path& work, Row row, KnownSizes& sizes) {
    const std::string identity = row_identity(row);
    gui::TestApp t;
    auto windows = std::make_shared<InstantSave>();
    app::VexelFakes fakes;
    fakes.store_dir = work / "data" / "Projects";
    fakes.file_windows = windows;
    auto view = app::new_test_vexel(t.app(), std::move(row.project), fakes);
    auto read = [&]() -> const app::Vexel& { return vexeltest::read_view(t.app(), view); };
    view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>& cx) { app::raise_group_while_waited_on(v, cx); });

    const double load_before = load_average();
    const double cpu0 = processor_seconds();
    const auto t0 = Clock::now();
    vexeltest::change_view(t.app(), view, [&](app::Vexel& v) {
        app::open_export_panel(v);
        exporting_of(v).panel->quality.short_side = row.short_side;
        exporting_of(v).panel->quality.format = row.format;
        app::start_size_estimate(v);
    });
    double shown_time = 0, shown_cpu = 0, shown_bytes = 0;
    bool rough = false, shown = false;
    run_until(t, [&] {
        const app::Vexel& v = read();
        if (!exporting_of(v).panel) return false;
        const auto [start, end] = app::export_range(v);
        if (!shown) {
            const auto [known, bytes] = app::cached_export_size(v, exporting_of(v).panel->quality, start, end);
            const auto rough_bytes = app::rough_export_size(v, exporting_of(v).panel->quality, start, end);
            if (known || rough_bytes) {
                shown = true;
                rough = !known;
                shown_bytes = known ? bytes : *rough_bytes;
                shown_time = std::chrono::duration<double>(Clock::now() - t0).count();
                shown_cpu = processor_seconds() - cpu0;
            }
        }
        return !exporting_of(v).panel->size.running_key;
    });
    const double figure_time = std::chrono::duration<double>(Clock::now() - t0).count();
    const double figure_cpu = processor_seconds() - cpu0;
    const app::Vexel& shown_view = read();
    const auto [known, figure] =
        app::cached_export_size(shown_view, exporting_of(shown_view).panel->quality, 0, row.seconds);
    // What the file would be at the rate the export asks of the encoder, its sound included.
    const double target =
        (double(media::video_bitrate(project_of(shown_view), exporting_of(shown_view).panel->quality)) / 8.0 +
         24'000.0) *
        row.seconds;
    const auto say = [&](double file) {
        std::printf(
            "  %s: shown %.1f s (processor %.2f s)%s, figure / file %.3f; measured %.1f s (processor %.2f s), "
            "figure %.2f MB%s, file %.2f MB, figure / file %.3f, file / its rate %.3f",
            row.what.c_str(), shown_time, shown_cpu, rough ? " as a rough figure" : "", shown_bytes / file, figure_time,
            figure_cpu, figure / 1e6, known ? "" : " (unknown)", file / 1e6, figure / file, file / target);
    };
    const auto measured = [&](double file) {
        return Measured{shown_time, shown_bytes / file, rough, figure_time, figure / file};
    };

    if (const std::optional<double> written = sizes.find(identity)) {
        say(*written);
        std::printf(" (an earlier run's file); load average %.1f before, %.1f after\n", load_before, load_average());
        std::fflush(stdout);
        vexeltest::update_view(t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { app::close_export_panel(v); });
        t.run_ui_until_idle();
        return measured(*written);
    }
    windows->answer = work / "out.mp4";
    const auto t1 = Clock::now();
    vexeltest::change_view(t.app(), view, [](app::Vexel& v) { app::open_save_window(v); });
    run_until(t, [&] {
        const app::Vexel& v = read();
        return exporting_of(v).panel && (std::holds_alternative<app::ExportDone>(exporting_of(v).panel->screen) ||
                                         std::holds_alternative<app::ExportFailed>(exporting_of(v).panel->screen));
    });
    const double export_time = std::chrono::duration<double>(Clock::now() - t1).count();
    std::error_code ec;
    const double written = double(fs::file_size(windows->answer, ec));
    say(written);
    std::printf("; export %.1f s (reference), measured / export %.3f; load average %.1f before, %.1f after\n",
                export_time, figure_time / export_time, load_before, load_average());
    std::fflush(stdout);
    sizes.add(identity, written);
    fs::remove(windows->answer, ec);
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) { app::close_export_panel(v); });
    t.run_ui_until_idle();
    return measured(written);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view which;
    unsigned loops_per_core = 0;
    std::size_t rows = 20, first_row = 0;
    std::uint64_t seed = 1;
    bool make_only = false;
    fs::path sizes_file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--session-loops=")) loops_per_core = unsigned(std::max(0, std::atoi(argv[i] + 16)));
        else if (arg.starts_with("--rows=")) rows = std::size_t(std::max(0, std::atoi(argv[i] + 7)));
        else if (arg.starts_with("--seed=")) seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else if (arg.starts_with("--from=")) first_row = std::size_t(std::max(0, std::atoi(argv[i] + 7)));
        else if (arg == "--make") make_only = true;
        else if (arg.starts_with("--sizes=")) sizes_file = argv[i] + 8;
        else which = arg;
    }
    if (make_only) {
        for (std::size_t row = first_row; row < first_row + rows; ++row) (void)export_test::generated_case(seed, row);
        return 0;
    }
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const unsigned cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? unsigned(CPU_COUNT(&usable)) : 1u;
    std::optional<benchsupport::SessionLoops> loops;
    if (loops_per_core > 0) {
        loops.emplace(cores * loops_per_core, 3600);
        std::printf("%u busy loops in other sessions on %u cores\n", cores * loops_per_core, cores);
    }
    const fs::path work = fs::temp_directory_path() / ("korvane-export-size-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    KnownSizes sizes(sizes_file);
    std::printf("Size figure against the real export of the same project (time to the figure / export time)\n");
    if (which.empty() || which == "corpus")
        for (Row& row : export_test::size_corpus()) (void)measure(work, std::move(row), sizes);
    if (which.empty() || which == "middle")
        for (Row& row : middles()) (void)measure(work, std::move(row), sizes);
    if (which.empty() || which == "short")
        for (Row& row : shorts()) (void)measure(work, std::move(row), sizes);
    if (which.empty() || which == "generated") {
        std::vector<double> times, measured_times;
        double worst_time = 0, worst_ratio = 1, worst_measured = 1;
        std::size_t within = 0, measured_within = 0, rough = 0;
        const auto off = [](double r) { return std::abs(r - 1.0); };
        for (std::size_t row = first_row; row < first_row + rows; ++row) {
            const Measured m = measure(work, export_test::generated_case(seed, row).size_case, sizes);
            times.push_back(m.figure_time);
            measured_times.push_back(m.measured_time);
            worst_time = std::max(worst_time, m.figure_time);
            if (off(m.ratio) > off(worst_ratio)) worst_ratio = m.ratio;
            if (off(m.measured_ratio) > off(worst_measured)) worst_measured = m.measured_ratio;
            if (m.figure_time <= 5.0 && off(m.ratio) <= 0.25) ++within;
            if (!m.rough && m.measured_time <= 5.0 && off(m.measured_ratio) <= 0.25) ++measured_within;
            if (m.rough) ++rough;
        }
        std::printf(
            "generated corpus, seed %llu, %zu rows: first figure median %.1f s, worst %.1f s, %zu of them rough; "
            "worst first figure / file %.3f; %zu of %zu rows shown within 5 s and 25 %% (%zu of them measured); "
            "measured figure median %.1f s, worst figure / file %.3f\n",
            static_cast<unsigned long long>(seed), times.size(), median(times), worst_time, rough, worst_ratio, within,
            times.size(), measured_within, median(measured_times), worst_measured);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
