// The real editor under a file size limit (prlimit --fsize), as a drive or a system that takes no
// file past some size: a write past it fails like a write to a full drive, the writer says so in its
// words, and the editor goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "platform/desktop_tools.hpp"

extern "C" {
#include <libavutil/error.h>
}

namespace file_size_limit_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Far above every settings file, log and project the editor writes here, far below the export of
// two seconds of video.
constexpr int kLimitBytes = 1 << 20;

TEST(FileSizeLimitE2E, WritesPastTheLimitAreToldAndTheEditorGoesOn) {
    const fs::path folder = testsupport::own_test_folder("file_size_limit_e2e");
    const fs::path project = e2e::one_clip_project(folder, "clip.korvane", 640, 360);
    const fs::path out = folder / "exported.mp4";
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << out.string() << "'\n";
    ::chmod((bin / "zenity").c_str(), 0755);

    testsupport::EditorLaunch launch = e2e::fixture_launch(project);
    launch.args.insert(launch.args.begin(), {"--fsize=" + std::to_string(kLimitBytes), launch.program.string()});
    launch.program = "prlimit";
    launch.env.emplace_back("PATH", bin.string() + ":" + platform::process_search_path());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // The export stops at the limit with the full drive's sentence and leaves no file behind.
    for (const char* probe : {"export", "export-go"}) ASSERT_TRUE(e2e::click_probe(editor, probe)) << probe;
    const auto failed = editor.wait_for(
        "state",
        [](const core::JsonValue& s) {
            const core::JsonValue* exporting = e2e::member(s, "export");
            return exporting && e2e::text(e2e::member(*exporting, "phase")) == "failed";
        },
        120s);
    ASSERT_TRUE(failed) << "the export never failed; the editor is " << (editor.running() ? "running" : "gone");
    EXPECT_EQ(e2e::text(e2e::member(*e2e::member(*failed, "export"), "sentence")),
              app::export_failure_sentence(AVERROR(EFBIG)));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(editor.running());
}

}  // namespace
}  // namespace file_size_limit_e2e_test
