// The export panel in the real editor under a private X server, on a fixture project: Export, the
// quality choices, the 480p card, Export again; the Save window (a stand-in chooser on PATH that answers with a path in
// the test's folder) gives the file; the done screen shows and ffprobe reads the written MP4.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/shell/support_memory.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "platform/desktop_tools.hpp"
#include "tests/support/damaged_media.hpp"

#include <set>

namespace export_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A 9:16 project that opens on a photo for 7 s and then shows a phone clip for 7 s: a start that
// stands for the rest misleads, and the encoder comes out of the photo spending far over its rate.
fs::path photo_then_clip_project(const fs::path& folder) {
    using namespace opstest;
    fs::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Photo then clip";
    p.settings.aspect = core::FrameFormat::Portrait;
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset photo = asset("photo", AssetKind::Image, 0.0, false, "photo.png");
    photo.width = 1080;
    photo.height = 1920;
    photo.src = testsupport::phone_photo().string();
    p.assets.emplace(photo.id, photo);
    core::Asset clip = asset("cam", AssetKind::Video, 7.0, false, "phone.mp4");
    clip.width = 720;
    clip.height = 1280;
    clip.src = testsupport::phone_clip(7.0).string();
    p.assets.emplace(clip.id, clip);
    put(p, opstest::media("p1", "v1", 0.0, 7.0, "photo"));
    put(p, opstest::media("c1", "v1", 7.0, 7.0, "cam"));
    const fs::path path = folder / "photo_then_clip.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// The project, with a stand-in Save window on PATH that answers `out`.
testsupport::EditorLaunch launch_saving_to(const fs::path& folder, const fs::path& out,
                                           std::optional<fs::path> project = std::nullopt) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::remove(out);
    {
        std::ofstream chooser(bin / "zenity");
        chooser << "#!/bin/sh\nprintf '%s\\n' '" << out.string() << "'\n";
    }
    ::chmod((bin / "zenity").c_str(), 0755);
    testsupport::EditorLaunch launch = e2e::fixture_launch(project ? *project : e2e::fixture_project(folder));
    launch.env.emplace_back("PATH", bin.string() + ":" + platform::process_search_path());
    return launch;
}

TEST(ExportE2E, AShortClipThroughTheExportPanel) {
    const fs::path folder = testsupport::own_test_folder("export_e2e");
    const fs::path out = folder / "exported.mp4";
    testsupport::EditorWindow editor(launch_saving_to(folder, out));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto click = [&](const std::string& probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        ASSERT_TRUE(map) << probe << " never showed";
        const e2e::Box b = *e2e::probe(*map, probe);
        ASSERT_TRUE(editor.click("Korvane", b.cx(), b.cy())) << probe;
    };
    click("export");
    click("export-more");
    click("quality-480");
    click("export-go");
    ASSERT_TRUE(editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "export-done").has_value(); }, 90s))
        << "the export did not finish";
    ASSERT_TRUE(fs::is_regular_file(out));
    // The finished export is counted once in support.json.
    EXPECT_EQ(app::load_memory(app::support_memory_path(editor.data_dir())).exports, 1u);

    const auto ffprobe = platform::find_program("ffprobe", platform::process_search_path());
    ASSERT_TRUE(ffprobe);
    const auto probed = platform::run_program(
        *ffprobe, {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,width,height:format=duration", "-of", "default=nw=1", out.string()});
    ASSERT_TRUE(probed && probed->exit_status == 0) << (probed ? probed->err : probed.error());
    EXPECT_NE(probed->out.find("codec_name=h264"), std::string::npos) << probed->out;
    EXPECT_NE(probed->out.find("width=480"), std::string::npos) << probed->out;
    const auto at = probed->out.find("duration=");
    ASSERT_NE(at, std::string::npos) << probed->out;
    EXPECT_NEAR(std::atof(probed->out.c_str() + at + 9), 5.0, 0.2) << probed->out;
}

// The size the panel shows for Best (1080p) before the export starts is the written file's within a
// quarter, as read from the window's own words ("… · about 2.3 MB"): on the fixture project and on
// one that opens on a photo.
TEST(ExportE2E, TheSizeThePanelShowsIsTheWrittenFilesWithinAQuarter) {
    for (const bool photo_first : {false, true}) {
        SCOPED_TRACE(photo_first ? "a photo, then a phone clip, 14 s" : "the fixture project");
        const fs::path folder = testsupport::own_test_folder(photo_first ? "export_size_photo_e2e" : "export_size_e2e");
        const fs::path out = folder / "exported.mp4";
        std::optional<fs::path> project;
        if (photo_first) project = photo_then_clip_project(folder);
        testsupport::EditorWindow editor(launch_saving_to(folder, out, project));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();

        for (const char* probe : {"export", "export-more", "quality-high"})
            ASSERT_TRUE(e2e::click_probe(editor, probe)) << probe;
        double shown_mb = 0.0;
        std::string said;
        const auto shown = editor.wait_for(
            "state",
            [&](const core::JsonValue& s) {
                said = e2e::text(e2e::member(s, "exportSize"));
                const auto about = said.find("about ");
                if (about == std::string::npos || said.find(" MB") == std::string::npos) return false;
                shown_mb = std::atof(said.c_str() + about + 6);
                return shown_mb > 0.0;
            },
            120s);
        ASSERT_TRUE(shown) << "the panel never showed a size: \"" << said << "\"";
        ASSERT_TRUE(e2e::click_probe(editor, "export-go"));
        ASSERT_TRUE(editor.wait_for(
            "map", [](const core::JsonValue& m) { return e2e::probe(m, "export-done").has_value(); }, 180s))
            << "the export did not finish";
        const double written_mb = double(fs::file_size(out)) / 1'000'000.0;
        EXPECT_NEAR(shown_mb / written_mb, 1.0, 0.25) << "shown \"" << said << "\", written " << written_mb << " MB";
    }
}

// The Save window proposes the project's name as the file's: every character a file may hold kept
// (apostrophes, commas, accents), the others a blank, and a name longer than a file name may be
// ends after its last whole word that fits (with room for " (2)" and the ending).
TEST(ExportE2E, TheSaveWindowProposesTheProjectsNameWithEveryCharacterAFileMayHold) {
    const fs::path folder = testsupport::own_test_folder("export_name_e2e");
    fs::create_directories(folder);
    std::string name = "Sam's trip, day 2: Zoë's café/bar";
    for (int i = 0; name.size() < 320; ++i) name += " and the walk number " + std::to_string(i);
    const fs::path fixture = e2e::fixture_project(folder);
    {
        std::ifstream in(fixture);
        auto project = core::project_from_json(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(project);
        project->name = name;
        std::ofstream(fixture) << core::project_to_json(*project);
    }
    // A Save window that notes what it was asked and is cancelled.
    const fs::path asked = folder / "asked.txt";
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << asked.string()
                                  << ".part'\nmv '" << asked.string() << ".part' '" << asked.string() << "'\nexit 1\n";
    ::chmod((bin / "zenity").c_str(), 0755);
    testsupport::EditorLaunch launch = e2e::fixture_launch(fixture);
    launch.env.emplace_back("PATH", bin.string() + ":" + platform::process_search_path());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::click_probe(editor, "export"));
    ASSERT_TRUE(e2e::click_probe(editor, "export-go"));
    ASSERT_TRUE(editor.wait_until([&] { return fs::exists(asked); })) << "no Save window was asked for";

    std::ifstream lines(asked);
    std::string proposed;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("--filename=")) proposed = fs::path(line.substr(11)).filename().string();
    ASSERT_TRUE(proposed.ends_with(".mp4")) << proposed;
    const std::string stem = proposed.substr(0, proposed.size() - 4);
    EXPECT_LE(stem.size() + std::string_view(" (999).mp4").size(), 255u) << proposed;
    // The name with ":" and "/" as blanks, up to a word's end.
    std::string kept = name;
    for (char& c : kept)
        if (c == ':' || c == '/') c = ' ';
    std::string spaced;
    for (char c : kept)
        if (c != ' ' || (!spaced.empty() && spaced.back() != ' ')) spaced += c;
    EXPECT_TRUE(spaced.starts_with(stem)) << proposed;
    EXPECT_EQ(spaced[stem.size()], ' ') << "cut inside a word: " << proposed;
    EXPECT_TRUE(stem.starts_with("Sam's trip, day 2 Zoë's café bar and the walk number 0")) << proposed;
}

// A source with a damaged stretch (64 KiB of random bytes in its middle): the video is made, and the done
// screen in the window names the file and the stretch, in whole seconds of the file that hold every
// picture and sound the ffmpeg program decodes damaged there.
TEST(ExportE2E, TheDoneScreenNamesTheStretchOfASourceThatCouldNotBeReadCleanly) {
    const fs::path folder = testsupport::own_test_folder("export_damaged_e2e");
    const fs::path clean = testsupport::make_media(
        "e2e-damaged-source.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30", "-f", "lavfi", "-i", "sine=frequency=330", "-t", "14",
         "-c:v", "libx264", "-preset", "veryfast", "-g", "90", "-c:a", "aac"});
    const fs::path bad = testsupport::damaged_copy(clean, folder / "clip.mp4", 21);
    const std::set<double> truth = testsupport::damage_the_ffmpeg_program_sees(clean, bad, true);
    ASSERT_FALSE(truth.empty());
    const fs::path project = e2e::one_clip_project(folder, "damaged.korvane", bad, 14.0, 640, 360, true);

    const fs::path out = folder / "exported.mp4";
    testsupport::EditorWindow editor(launch_saving_to(folder, out, project));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    for (const char* probe : {"export", "export-more", "quality-480", "export-go"})
        ASSERT_TRUE(e2e::click_probe(editor, probe)) << probe;
    ASSERT_TRUE(editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "export-note").has_value(); }, 120s))
        << "the done screen shows no note";
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(state);
    const core::JsonValue* exporting = e2e::member(*state, "export");
    ASSERT_TRUE(exporting);
    EXPECT_EQ(e2e::text(e2e::member(*exporting, "phase")), "done");
    EXPECT_EQ(testsupport::stretch_note_mismatch(e2e::text(e2e::member(*exporting, "note")), "clip.mp4", truth), "");
    EXPECT_TRUE(fs::is_regular_file(out));
}

}  // namespace
}  // namespace export_e2e_test
