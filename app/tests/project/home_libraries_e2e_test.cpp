// What the real editor has loaded and started while Home is shown: the video libraries and the sound
// system wait for the first thing that reads media or plays, and come up then; the capture devices wait
// for a recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/store.hpp"
#include "app/tests/e2e_fixture.hpp"

namespace home_libraries_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string mapped_files(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the program's threads.
std::vector<std::string> thread_names(pid_t pid) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        if (std::getline(in, name)) names.push_back(name);
    }
    return names;
}

bool has_thread(pid_t pid, std::string_view prefix) {
    for (const std::string& name : thread_names(pid))
        if (name.starts_with(prefix)) return true;
    return false;
}

// The libraries that only reading or writing media uses (FFmpeg's, libheif's, and librsvg that only
// FFmpeg's codecs name), the one that unpacks the voice clean-up's models, the keychain's (libsecret
// and the GIO it names), the control API's HTTP library with the OpenSSL it names, the digests', and
// the Fourier transforms of the sound's noise reduction and the voice clean-up.
constexpr const char* first_use_libraries[] = {
    "libavcodec.so", "libavformat.so", "libswscale.so",  "libswresample.so",    "librsvg-2.so",
    "libheif.so",    "libarchive.so",  "libsecret-1.so", "libgio-2.0.so",       "libcpp-httplib.so",
    "libssl.so",     "libcrypto.so",   "libfftw3f.so",   "libfftw3f_threads.so"};

TEST(HomeLibrariesE2E, TheVideoLibrariesAndTheSoundSystemStartWithTheFirstProjectThatNeedsThem) {
    const auto folder = testsupport::own_test_folder("home_libraries_e2e");
    fs::remove_all(folder);
    const auto store = folder / "data" / "Projects";
    fs::create_directories(store);
    // A project of one sound: its card at Home has no picture to decode.
    core::Project p = opstest::empty_project();
    p.id = "tone";
    p.name = "Tone";
    p.tracks = {opstest::track("a1", opstest::TrackKind::Audio)};
    core::Asset a = opstest::asset("t", opstest::AssetKind::Audio, 3.0, true);
    a.src = testsupport::tone_file(3.0).string();
    p.assets.emplace("t", a);
    opstest::put(p, opstest::media("m1", "a1", 0.0, 3.0, "t"));
    ASSERT_TRUE(app::project_store_save(app::ProjectStore{store}, p));
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .env = {{"VEXEL_WINDOW", "1440x900"}, {"VEXEL_DATA_DIR", store.string()}, {"SDL_AUDIODRIVER", "dummy"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    // Home is drawn with the project's card.
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "recent-0").has_value(); }));
    ASSERT_TRUE(editor.sync_input());
    const std::string at_home = mapped_files(editor.pid());
    for (const char* library : first_use_libraries)
        EXPECT_EQ(at_home.find(library), std::string::npos) << library << " is mapped at Home";
    EXPECT_FALSE(has_thread(editor.pid(), "audio-mixer")) << "the sound system was started at Home";

    // Opening the project reads its sound (its waveform), which opens the video libraries.
    ASSERT_TRUE(e2e::click_probe(editor, "recent-0"));
    ASSERT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return e2e::text(e2e::member(s, "screen")) == "Editor"; }));
    EXPECT_TRUE(editor.wait_until([&] {
        return mapped_files(editor.pid()).find("libavformat.so") != std::string::npos;
    })) << "the video libraries were not opened for the project";
    EXPECT_FALSE(has_thread(editor.pid(), "audio-mixer")) << "the sound system was started before anything played";

    // Playing starts the sound system, and the sound plays to its end.
    ASSERT_TRUE(editor.xdotool({"key", "space"}));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* playing = e2e::member(s, "playing");
        return playing && playing->is_bool() && playing->as_bool();
    }));
    EXPECT_TRUE(editor.wait_until([&] { return has_thread(editor.pid(), "audio-mixer"); }))
        << "playing did not start the sound system";
    EXPECT_TRUE(editor.wait_for(
        "state", [](const core::JsonValue& s) { return e2e::number(e2e::member(s, "playhead")) >= 3.0; }));
    // Reading and playing media records nothing: the capture devices' library waits for a recording.
    EXPECT_EQ(mapped_files(editor.pid()).find("libavdevice.so"), std::string::npos)
        << "the capture devices were registered for a project that records nothing";
}

}  // namespace
}  // namespace home_libraries_e2e_test
