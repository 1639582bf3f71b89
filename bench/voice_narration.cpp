// The editor's narration overhead: a 1,000-word script made into a narration clip through the
// editor's job on a headless app, against the worker alone speaking the same chunks. Both use this
// program as the worker ("--voice-worker --fake"), so the ratio is the editor's own cost.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/vexel/voice/text_to_voice.hpp"
#include "core/project.hpp"
#include "gui/test_app.hpp"
#include "speech/narration.hpp"
#include "speech/script.hpp"
#include "speech/worker.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace {

using bench_clock = std::chrono::steady_clock;

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

std::string thousand_words() {
    const std::string sentence = "The quick brown fox jumps over the lazy dog near the quiet river bank. ";  // 14 words
    std::string s;
    for (int i = 0; i < 72; ++i) s += sentence;
    return s + "That is all.";  // 72 * 14 + 3 = 1,011 words
}

// The clock starts before the worker does and is read after reset() has let go of it, so start-up
// and shutdown count along with the speech. Any failure gives -1, which no real time can be.
double worker_alone(const std::vector<speech::PhonemeChunk>& chunks) {
    const auto t0 = bench_clock::now();
    // /proc/self/exe is this very program; main sees "--voice-worker" and becomes the worker.
    auto worker = speech::start_voice_worker({"/proc/self/exe", {"--voice-worker", "--fake"}}, {});
    if (!worker) return -1;
    for (const auto& c : chunks)
        if (!(*worker)->run(c.ids, "af_heart", 1.0f)) return -1;
    worker->reset();
    return ms_since(t0);
}

// Makes the app and its view before the clock starts, so only the narration job is timed. Gives -1
// when the job leaves no clip behind.
double through_the_editor(const std::string& script, const std::filesystem::path& folder) {
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = folder / "Projects";
    auto view = app::new_test_vexel(t.app(), core::new_project("Bench"), std::move(fakes));
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        voice_of(v).voices_folder = folder;
        // Set before start_narration, so that the job speaks through the same fake worker as
        // worker_alone and the two times can be compared.
        voice_of(v).worker_command = speech::VoiceWorkerCommand{"/proc/self/exe", {"--voice-worker", "--fake"}};
    });
    const auto t0 = bench_clock::now();
    vexeltest::update_view(t.app(), view,
                           [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::start_narration(v, script); });
    // The job moves on through UI work, so the loop runs that work and then sleeps briefly instead
    // of spinning. The end is noticed only at the next check, which can add about one 200 us sleep
    // to the time.
    while (voice_of(vexeltest::read_view(t.app(), view)).job) {
        t.run_ui_until_idle();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = ms_since(t0);
    // A job that is over has not necessarily worked; the clip in the project is the proof.
    if (project_of(vexeltest::read_view(t.app(), view)).clips.empty()) return -1;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before everything else: the workers are copies of this program, and without this
    // branch each would run the benchmark itself and start workers of its own.
    if (argc > 1 && std::string(argv[1]) == "--voice-worker") return speech::voice_worker_main(argc, argv);
    const std::string script = thousand_words();
    // Converted once, outside the clock: worker_alone gets finished ids, while the editor is
    // handed the plain script.
    auto ids = speech::script_to_ids(script, speech::Dialect::us, {});
    if (!ids) return 1;
    const auto folder =
        std::filesystem::temp_directory_path() / ("voice-narration-bench-" + std::to_string(::getpid()));
    (void)worker_alone(ids->chunks);  // warm-up: the program's pages and the dictionaries
    double alone = 1e300, editor = 1e300;
    for (int i = 0; i < 3; ++i) {
        // A failed run's -1 is below every real time, so min keeps it through the later rounds and
        // the check after the loop sees it.
        alone = std::min(alone, worker_alone(ids->chunks));
        editor = std::min(editor, through_the_editor(script, folder));
    }
    std::error_code ec;
    // Done ahead of the failure check, so the folder is removed on both ways out.
    std::filesystem::remove_all(folder, ec);
    if (alone <= 0 || editor <= 0) {
        std::printf("voice_narration: a run failed\n");
        return 1;
    }
    std::printf(
        "voice_narration: 1,011 words in %zu chunks: worker alone %.1f ms, through the editor %.1f ms; "
        "editor/worker %.2f\n",
        ids->chunks.size(), alone, editor, editor / alone);
    return 0;
}
