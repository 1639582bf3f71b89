// The built editor started from its build folder as a person would, with none of the test's
// environment: it opens ONNX Runtime and whisper.cpp and finds the writer's llama.cpp by itself,
// names each file in app.log, and the Voice page asks for the voices rather than the engine.
#include <gtest/gtest.h>

#include <optional>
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

TEST(EnginesE2E, TheBuiltEditorOpensItsEngineLibrariesWithoutHelpAndTheVoicePageAsksForTheVoices) {
    const fs::path folder = testsupport::own_test_folder("engines_e2e");
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.inherit_env = false;
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const fs::path log_file = editor.data_dir() / "app.log";
    std::string log;
    const bool logged = editor.wait_until([&] {
        log = shell_test::read_text(log_file);
        return log.find("ONNX Runtime ") != std::string::npos && log.find("whisper.cpp ") != std::string::npos &&
               log.find("llama.cpp ") != std::string::npos;
    });
    ASSERT_TRUE(logged) << "app.log:\n" << log;

    const auto ort = logged_file(log, "ONNX Runtime loaded from ");
    ASSERT_TRUE(ort) << log;
    EXPECT_TRUE(fs::equivalent(*ort, KORVANE_TEST_ORT_LIB)) << *ort;
    const auto whisper = logged_file(log, "whisper.cpp loaded from ");
    ASSERT_TRUE(whisper) << log;
    EXPECT_TRUE(fs::is_regular_file(*whisper)) << *whisper;
    EXPECT_EQ(whisper->filename(), "index.node");
    const std::string writer_prefix = "llama.cpp for " + fs::path(SCRIBBON_PATH).string() + " found at ";
    const auto llama = logged_file(log, writer_prefix);
    ASSERT_TRUE(llama) << "no line starting \"" << writer_prefix << "\" in\n" << log;
    EXPECT_TRUE(fs::is_regular_file(*llama)) << *llama;
    EXPECT_EQ(llama->filename(), "libllama.v0.4.0.so");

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
