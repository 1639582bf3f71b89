// The real editor under a private X server: a file window asked for by a window of the editor (the
// podcast window, the library window) belongs to it. Closed while the file window is up, the window
// closes its file window too, and an answer that still comes does not open it again. The file window
// is a stand-in `zenity` that notes its process and answers only when the test lets it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/library/catalog_server.hpp"
#include "core/json.hpp"
#include "platform/desktop_tools.hpp"
#include "tests/support/editor_window.hpp"

namespace file_window_owner_e2e_test {
namespace {

namespace fs = std::filesystem;

// A file window that says it is up (its process id in `up`) and answers `answer` once `release` is
// written to.
class HeldChooser {
public:
    HeldChooser(const fs::path& folder, const fs::path& answer)
        : up_(folder / "chooser.pid"), release_(folder / "release") {
        const fs::path bin = folder / "bin";
        fs::create_directories(bin);
        fs::remove(up_);
        fs::remove(release_);
        ::mkfifo(release_.c_str(), 0600);
        std::ofstream(bin / "zenity") << "#!/bin/sh\necho $$ > '" << up_.string() << ".part' && mv '" << up_.string()
                                      << ".part' '" << up_.string() << "'\nread line < '" << release_.string()
                                      << "'\nprintf '%s\\n' '" << answer.string() << "'\n";
        fs::permissions(bin / "zenity", fs::perms::owner_all);
        path_ = bin.string() + ":" + platform::process_search_path();
    }
    [[nodiscard]] const std::string& search_path() const { return path_; }

    // The file window's process once it is up; none when it never came up.
    std::optional<pid_t> wait_up(testsupport::EditorWindow& editor) const {
        if (!editor.wait_until([&] { return fs::exists(up_); })) return std::nullopt;
        std::ifstream in(up_);
        pid_t pid = 0;
        in >> pid;
        return pid > 0 ? std::optional(pid) : std::nullopt;
    }
    // Lets a file window still up answer; false when none reads.
    bool release() const {
        const int fd = ::open(release_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        const bool sent = ::write(fd, "\n", 1) == 1;
        ::close(fd);
        return sent;
    }

private:
    fs::path up_, release_;
    std::string path_;
};

bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

bool shows(testsupport::EditorWindow& editor, std::string_view probe) {
    const auto map = editor.qa_json("map");
    return map && e2e::probe(*map, probe).has_value();
}

// Opens the window (`open` clicks its way in), asks it for a file window with `ask`, closes it with
// `close`, and checks that the file window went with it and that a late answer opens nothing.
void file_window_goes_with(testsupport::EditorWindow& editor, const HeldChooser& chooser, std::string_view window,
                           const std::function<bool()>& open, std::string_view ask, std::string_view close) {
    ASSERT_TRUE(open()) << "could not open " << window;
    ASSERT_TRUE(e2e::settled_probe(editor, window)) << window << " did not open";
    ASSERT_TRUE(e2e::click_probe(editor, ask));
    const std::optional<pid_t> pid = chooser.wait_up(editor);
    ASSERT_TRUE(pid) << ask << " asked for no file window";
    ASSERT_TRUE(e2e::click_probe(editor, close));
    ASSERT_TRUE(editor.wait_for("map", [&](const core::JsonValue& m) { return !e2e::probe(m, window); }))
        << window << " did not close";
    EXPECT_TRUE(editor.wait_until([&] { return !running(*pid); }))
        << "the file window stays open after " << window << " closed";
    if (chooser.release()) {
        // Answered after its window closed: once the answer is handed over, the window stays closed.
        ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
            const core::JsonValue* up = e2e::member(s, "fileWindowOpen");
            return up && up->is_bool() && !up->as_bool();
        }));
        ASSERT_TRUE(editor.sync_input());
    }
    EXPECT_FALSE(shows(editor, window)) << "the file window's answer opened " << window << " again";
}

TEST(FileWindowOwnerE2E, ThePodcastWindowsFileWindowGoesWithItAndItsAnswerOpensNothing) {
    const fs::path folder = testsupport::own_test_folder("file_window_podcast_e2e");
    fs::create_directories(folder);
    const fs::path project = e2e::fixture_project(folder);
    {
        // Two videos with sound: the media drawer offers the podcast window.
        std::ifstream in(project);
        auto p = core::project_from_json(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(p);
        p->assets.at("vb").has_audio = true;
        std::ofstream(project) << core::project_to_json(*p);
    }
    const HeldChooser chooser(folder, testsupport::video_file({.seconds = 2.0, .audio = true}));
    auto launch = e2e::fixture_launch(project);
    launch.env.emplace_back("PATH", chooser.search_path());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    file_window_goes_with(
        editor, chooser, "podcast-window",
        [&] { return e2e::click_probe(editor, "rail-media") && e2e::click_probe(editor, "podcast-from-project"); },
        "podcast-choose", "podcast-x");
}

TEST(FileWindowOwnerE2E, TheLibraryWindowsFileWindowGoesWithItAndItsAnswerAddsNothing) {
    const fs::path folder = testsupport::own_test_folder("file_window_library_e2e");
    fs::remove_all(folder);
    fs::create_directories(folder);
    catalog_server::Server server(folder);
    ASSERT_TRUE(server.ready());
    server.answer("/library/v1/catalog.json", R"({"items":[]})");
    const fs::path look = folder / "Warm look.json";
    std::ofstream(look) << R"({"name":"Warm","look":{"filter":"warm"}})";
    const HeldChooser chooser(folder, look);
    auto launch = e2e::fixture_launch(e2e::fixture_project(folder / "project"));
    launch.env.emplace_back("PATH", chooser.search_path());
    launch.env.emplace_back("VEXEL_FREE_LIBRARY", (folder / "no library").string());
    for (auto& pair : server.env()) launch.env.push_back(pair);
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    file_window_goes_with(
        editor, chooser, "content-window",
        [&] { return e2e::click_probe(editor, "rail-stickers") && e2e::click_probe(editor, "stickers-more"); },
        "addon-install", "content-x");
    EXPECT_FALSE(fs::exists(editor.data_dir() / "Add-ons" / "looks" / "Warm look.json"))
        << "the answer added the look after the library closed";
}

}  // namespace
}  // namespace file_window_owner_e2e_test
