// Temporary export files left behind by an export that was killed: found again through the notes
// the program keeps of them, and removed; never a running export's file nor one the person made.
#include "export_support.hpp"

#include "media/export/part_notes.hpp"
#include "media/export/progress.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace exporttest;

// Claims the part file of `target` in a child process and kills that process (SIGKILL) while it
// holds it, as a crash or kill -9 in the middle of an export would.
bool kill_an_export_to(const fs::path& target) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ready[0]);
        auto part = media::PartFile::claim(target);
        const char c = part ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool told = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return told && c == '1';
}

TEST(ExportPartFiles, AKilledExportsFileGoesAtTheNextStartAndNothingElseDoes) {
    const struct {
        const char* when;
        std::function<void(const fs::path& folder)> next_start;
    } cases[] = {
        {"the next export to that folder",
         [](const fs::path& folder) {
             auto next = media::PartFile::claim(folder / "next.mp4");
             ASSERT_TRUE(next);
             next->remove();
         }},
        {"the next start of the editor", [](const fs::path&) { media::remove_stale_part_files(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        TempDir dir("stale-parts");
        const fs::path folder = dir.path / "Videos";
        fs::create_directories(folder);
        media::set_part_file_notes(dir.path / "notes");
        ASSERT_TRUE(kill_an_export_to(folder / "killed.mp4"));
        ASSERT_TRUE(fs::exists(folder / "killed.part.mp4"));
        // The person's own file of the same shape, and an export that runs meanwhile.
        std::ofstream(folder / "holiday.part.mp4") << "mine";
        std::optional<media::PartFile> running;
        {
            auto claimed = media::PartFile::claim(folder / "running.mp4");
            ASSERT_TRUE(claimed);
            running.emplace(std::move(*claimed));
        }

        c.next_start(folder);
        EXPECT_FALSE(fs::exists(folder / "killed.part.mp4"));
        EXPECT_TRUE(fs::exists(folder / "holiday.part.mp4"));
        EXPECT_TRUE(fs::exists(running->path()));

        // Once the running export is done, no note of it is left to grow.
        running->remove();
        running.reset();
        media::remove_stale_part_files();
        EXPECT_TRUE(fs::is_empty(dir.path / "notes"));
        media::set_part_file_notes({});
    }
}

}  // namespace
