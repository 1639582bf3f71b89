// The real editor opening a project whose video is a 2 GB file of zeros (sparse, taking no room) under
// a video's name: the open says it can't be read, the Media list and the stage mark it Unreadable,
// and the export will not start over the black it would leave.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/media/media_reading.hpp"

namespace media_reading_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MediaReadingE2E, AFileOfZerosUnderAVideosNameIsMarkedAtOpenOnTheStageAndByTheExport) {
    const fs::path folder = testsupport::own_test_folder("media_reading_e2e");
    const fs::path zeros = folder / "clip.mp4";
    {
        const int fd = ::open(zeros.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
    }
    const fs::path project = e2e::one_clip_project(folder, "zeros.korvane", zeros, 20.0, 1080, 1920, true);

    testsupport::EditorWindow editor(e2e::fixture_launch(project));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const std::string told = app::unreadable_media_text({"clip.mp4"});
    const auto opened = editor.wait_for("state", [&](const core::JsonValue& s) {
        const core::JsonValue* unreadable = e2e::member(s, "unreadable");
        return unreadable && unreadable->is_array() && unreadable->as_array().size() == 1 &&
               e2e::text(e2e::member(s, "notice")).find(told) != std::string::npos;
    });
    ASSERT_TRUE(opened) << "the open never said the file can't be read; last notice: "
                        << e2e::text(e2e::member(*editor.qa_json("state"), "notice"));
    EXPECT_EQ(e2e::member(*opened, "unreadable")->as_array()[0].as_string(), "clip.mp4");
    EXPECT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "stage-file-mark").has_value();
    })) << "the stage shows no mark over the file's black";

    // The export names it and does not start.
    for (const char* probe : {"export", "export-go"}) ASSERT_TRUE(e2e::click_probe(editor, probe)) << probe;
    const auto refused = editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(e2e::member(s, "notice")).starts_with("These files can't be read");
    });
    ASSERT_TRUE(refused) << "the export did not say why it can't start";
    EXPECT_EQ(e2e::text(e2e::member(*refused, "notice")),
              "These files can't be read, so the video would have black or silent parts: clip.mp4. Point them to "
              "good copies first.");
    EXPECT_EQ(e2e::text(e2e::member(*e2e::member(*refused, "export"), "phase")), "choose");
}

}  // namespace
}  // namespace media_reading_e2e_test
