// The built editor started from its build folder as a person would, with none of the test's
// environment: it finds the writer's llama.cpp by itself and names the file in app.log, opens
// whisper.cpp only when the captions panel first needs it (and names that file then), and the Voice
// page asks for the voices rather than the engine. Nothing opens ONNX Runtime before a feature needs it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"

namespace engines_e2e_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The file named after `prefix` on a line of app.log, when one has it.
std::optional<fs::path> logged_file(const std::string& log, const std::string& prefix) {
    for (const std::string& line : shell_test::lines_of(log)) {
        const auto at = line.find(prefix);
        if (at != std::string::npos) return fs::path(line.substr(at + prefix.size()));
    }
    return std::nullopt;
}

// The editor's mapped files (/proc/PID/maps), to tell which libraries it has opened.
std::string mapped_files(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EnginesE2E, TheBuiltEditorOpensEachEngineLibraryWhenAFeatureNeedsItAndTheVoicePageAsksForTheVoices) {
    const fs::path folder = testsupport::own_test_folder("engines_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.inherit_env = false;
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const fs::path log_file = editor.data_dir() / "app.log";
    std::string log;
    const std::string writer_prefix = "llama.cpp for " + fs::path(SCRIBBON_PATH).string() + " found at ";
    ASSERT_TRUE(editor.wait_until([&] {
        log = shell_test::read_text(log_file);
        return log.find("llama.cpp ") != std::string::npos;
    })) << "app.log:\n"
        << log;
    const auto llama = logged_file(log, writer_prefix);
    ASSERT_TRUE(llama) << "no line starting \"" << writer_prefix << "\" in\n" << log;
    EXPECT_TRUE(fs::is_regular_file(*llama)) << *llama;
    EXPECT_EQ(llama->filename(), "libllama.v0.4.0.so");

    // The window is up and drawn: no engine library is open yet, and none is named.
    ASSERT_TRUE(editor.sync_input());
    std::string maps = mapped_files(editor.pid());
    EXPECT_EQ(maps.find("libonnxruntime"), std::string::npos) << "ONNX Runtime is open before anything needs it";
    EXPECT_EQ(maps.find("index.node"), std::string::npos) << "whisper.cpp is open before anything needs it";
    // Nor is any library that only a feature Home never starts uses.
    for (const char* late :
         {"libopencv_", "korvane-faces", "libprotobuf", "libonnx.so", "libonnx_proto", "korvane-onnx-graph", "libcurl"})
        EXPECT_EQ(maps.find(late), std::string::npos) << late << " is open before anything needs it";
    log = shell_test::read_text(log_file);
    EXPECT_EQ(log.find("ONNX Runtime "), std::string::npos) << log;
    EXPECT_EQ(log.find("whisper.cpp "), std::string::npos) << log;

    // The captions panel asks whether a graphics card can be used, which opens whisper.cpp.
    ASSERT_TRUE(e2e::click_probe(editor, "rail-captions"));
    ASSERT_TRUE(editor.wait_until([&] {
        log = shell_test::read_text(log_file);
        return log.find("whisper.cpp ") != std::string::npos;
    })) << "app.log:\n"
        << log;
    const auto whisper = logged_file(log, "whisper.cpp loaded from ");
    ASSERT_TRUE(whisper) << log;
    EXPECT_TRUE(fs::is_regular_file(*whisper)) << *whisper;
    EXPECT_EQ(whisper->filename(), "index.node");
    EXPECT_NE(mapped_files(editor.pid()).find(whisper->string()), std::string::npos);
    EXPECT_EQ(mapped_files(editor.pid()).find("libonnxruntime"), std::string::npos);

    // With the engine found, what the Voice page misses is the voices: it offers their download and
    // says nothing about the engine.
    ASSERT_TRUE(e2e::click_probe(editor, "rail-voice"));
    const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "voice-drawer").has_value() && e2e::probe(m, "voice-pack").has_value();
    });
    ASSERT_TRUE(map) << "the Voice page does not offer the voices";
    EXPECT_FALSE(e2e::probe(*map, "voice-problem").has_value()) << "the Voice page says the engine is missing";
}

}  // namespace
}  // namespace engines_e2e_test
