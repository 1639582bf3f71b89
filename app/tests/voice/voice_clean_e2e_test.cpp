// The real editor cleans a voice with a generated stand-in clean-up network: the Volume tool's "Clean
// up voice" reads "Cleaning…" while the copy is made, then shows the chosen choice; the copy lands in
// the cache folder and the clip keeps its clean-up setting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/kit_fixture.hpp"
#include "dfnet/tests/standin.hpp"

namespace voice_clean_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::member;
using e2e::text;

// A 40-second talk (the test tone) on a video whose sound sits on its own linked clip: its cleaning
// lasts seconds on a quiet machine, long enough to be seen, and ends within the wait below on a
// machine whose every core is busy (two minutes of talk took over 200 s there).
fs::path talk_project(const fs::path& folder) {
    using namespace opstest;
    fs::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Talk";
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    core::Asset a = asset("va", AssetKind::Video, 40.0, true, "talk.mp4");
    a.width = 160;
    a.height = 120;
    a.src = testsupport::video_file({.width = 160, .height = 120, .fps = 10, .seconds = 40.0, .audio = true}).string();
    p.assets.emplace("va", a);
    core::MediaClip c1 = opstest::media("c1", "v1", 0.0, 40.0, "va");
    c1.link_id = "L1";
    c1.audio_muted = true;
    core::MediaClip s1 = opstest::media("s1", "a1", 0.0, 40.0, "va");
    s1.link_id = "L1";
    put(p, c1);
    put(p, s1);
    const fs::path path = folder / "talk.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// The box of a probe, cut out of a screenshot of the window at `origin`.
gui::BgraImage cut(const testsupport::Screenshot& shot, std::pair<int, int> origin, const e2e::Box& b) {
    gui::BgraImage out;
    out.width = static_cast<std::uint32_t>(b.w);
    out.height = static_cast<std::uint32_t>(b.h);
    out.bytes.reserve(std::size_t{out.width} * out.height * 4);
    for (std::uint32_t y = 0; y < out.height; ++y)
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(origin.second + static_cast<int>(b.y) + static_cast<int>(y)) *
                     static_cast<std::size_t>(shot.width) +
                 static_cast<std::size_t>(origin.first + static_cast<int>(b.x) + static_cast<int>(x))) *
                4;
            out.bytes.insert(out.bytes.end(), shot.bgra.begin() + static_cast<std::ptrdiff_t>(at),
                             shot.bgra.begin() + static_cast<std::ptrdiff_t>(at + 4));
        }
    return out;
}

TEST(VoiceCleanE2E, CleanUpVoiceReadsCleaningUntilTheCopyIsMadeThenShowsTheChoice) {
    const fs::path folder = testsupport::own_test_folder("voice_clean_e2e");
    fs::remove_all(folder);
    testsupport::EditorLaunch launch = e2e::fixture_launch(talk_project(folder));
    launch.env.emplace_back("KORVANE_DFNET_MODEL", (dfnet_test::standin_dir() / "identity.tar.gz").string());
    launch.env.emplace_back("VEXEL_ORT_LIB", KORVANE_TEST_ORT_LIB);
    launch.env.emplace_back("VEXEL_CACHE_DIR", (folder / "cache").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto box = [&](const std::string& name) -> std::optional<e2e::Box> {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, name).has_value(); });
        if (!map) return std::nullopt;
        return e2e::probe(*map, name);
    };
    const auto click = [&](const std::string& name) {
        const auto b = box(name);
        return b && editor.click("Korvane", b->cx(), b->cy());
    };
    ASSERT_TRUE(click("clip-c1"));
    ASSERT_TRUE(click("ctx-volume"));
    const auto chip = box("noise-light");
    ASSERT_TRUE(chip);
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    const auto chip_picture = [&] {
        const auto shot = editor.screenshot();
        return shot ? std::optional(cut(*shot, *origin, *chip)) : std::nullopt;
    };
    const auto plain = chip_picture();
    ASSERT_TRUE(plain);

    ASSERT_TRUE(click("noise-light"));
    // While the copy is made the busy line counts it and the chip reads "Cleaning…".
    const auto busy = editor.wait_for(
        "state", [](const core::JsonValue& s) { return text(member(s, "busy")).starts_with("Cleaning the voice"); });
    ASSERT_TRUE(busy) << editor.stderr_text();
    const auto cleaning = chip_picture();
    ASSERT_TRUE(cleaning);
    const auto still = editor.qa_json("state");
    ASSERT_TRUE(still && text(member(*still, "busy")).starts_with("Cleaning the voice"))
        << "the cleaning ended before the chip was seen";
    kittest::expect_reference_picture(*cleaning, "voice_clean_e2e_cleaning");

    // Done: no busy line, the chip chosen under its own label, the copy in the cache folder.
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return member(s, "busy")->is_null(); }, 200s))
        << editor.stderr_text();
    ASSERT_TRUE(editor.sync_input());
    const auto cleaned = chip_picture();
    ASSERT_TRUE(cleaned);
    kittest::expect_reference_picture(*cleaned, "voice_clean_e2e_cleaned");
    EXPECT_NE(cleaned->bytes, plain->bytes) << "the chosen chip looks like the unchosen one";
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const core::JsonValue* denoise = member(*e2e::clip_of(*project, "s1"), "denoise");
    ASSERT_TRUE(denoise);
    EXPECT_EQ(text(member(*denoise, "engine")), "vexel");
    std::size_t copies = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder / "cache"))
        if (e.is_regular_file() && e.path().extension() != ".part") ++copies;
    EXPECT_GE(copies, 1u);

    // The clean-up was the first thing to need ONNX Runtime: the log names the file it opened.
    std::ifstream log_in(editor.data_dir() / "app.log");
    const std::string log((std::istreambuf_iterator<char>(log_in)), std::istreambuf_iterator<char>());
    const auto at = log.find("ONNX Runtime loaded from ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string named = log.substr(at + 25, log.find('\n', at) - at - 25);
    EXPECT_TRUE(fs::equivalent(named, KORVANE_TEST_ORT_LIB)) << named;
}

}  // namespace
}  // namespace voice_clean_e2e_test
