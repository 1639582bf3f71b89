// Settings files another program changes while the editor runs: a change made in the editor never goes
// over theirs unasked; the window asks, and each answer does what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/settings_files.hpp"
#include "app/shell/start_options.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/ui_layout.hpp"
#include "app/vexel/writer/ai_account.hpp"
#include "app/vexel/writer/writer_state.hpp"

namespace settings_files_test {
namespace {

namespace fs = std::filesystem;

// A setting as the person meets it: the editor reads its file, then the person changes it (`n` gives
// each change its own value) and the editor writes the file.
struct Kind {
    const char* file;
    // Runs first in each round, while the file is absent, so the change that follows creates it.
    std::function<void(app::Vexel&, const fs::path& folder)> read;
    // Changes the value in memory and saves it at once, without reading the file again.
    std::function<void(app::Vexel&, const fs::path& folder, int n)> change;
};

// One entry for each settings file, with the calls that read and save it. The entries run in this
// order against one window, so what a read stores in the window's state is what the later changes
// start from.
std::vector<Kind> kinds() {
    return {
        {"storage.json",
         [](app::Vexel& v, const fs::path& folder) {
             // The save below gets only the page, so the folder has to be set here.
             storage_of(v).page.data_folder = folder;
             storage_of(v).page.settings = app::read_storage_settings(folder, folder / "Preview copies", false);
         },
         [](app::Vexel& v, const fs::path&, int n) {
             // Even n gives 8 and odd n gives 20, so two changes in a row always differ.
             storage_of(v).page.settings.limit_gb = n % 2 == 0 ? 8 : 20;
             app::save_storage_settings(storage_of(v).page);
         }},
        {"captions.json",
         [](app::Vexel& v, const fs::path& folder) {
             captions_of(v).settings = app::read_captions_settings(folder / "captions.json");
         },
         [](app::Vexel& v, const fs::path& folder, int n) {
             // Gives 1, 2 or 3 and never 0: n = 3 gives 1, n = 5 gives 3.
             captions_of(v).settings.language = std::size_t(n % 3 + 1);
             (void)app::write_captions_settings(folder / "captions.json", captions_of(v).settings);
         }},
        {"brand.json", [](app::Vexel& v, const fs::path&) { app::load_brand(v); },
         [](app::Vexel& v, const fs::path&, int n) {
             brand_of(v).kit.name = "Brand " + std::to_string(n);
             app::save_brand(v);
         }},
        {"ai.json",
         [](app::Vexel& v, const fs::path& folder) { writing_of(v).ai.settings = app::read_ai_settings_file(folder); },
         [](app::Vexel& v, const fs::path& folder, int n) {
             // The settings are dereferenced without a check, so the read must have left a value
             // there.
             writing_of(v).ai.settings->model = "model-" + std::to_string(n);
             (void)app::save_ai_settings(folder, *writing_of(v).ai.settings);
         }},
        {"chat-server.json", [](app::Vexel&, const fs::path& folder) { (void)app::read_chat_server_settings(folder); },
         [](app::Vexel&, const fs::path& folder, int n) {
             app::save_chat_server_settings(folder, {true, "https://chat" + std::to_string(n) + ".example", false});
         }},
        {"ui.json",
         [](app::Vexel& v, const fs::path& folder) {
             timeline_of(v).custom_height = app::read_timeline_height(folder / "ui.json");
         },
         [](app::Vexel& v, const fs::path&, int n) {
             timeline_of(v).custom_height = 200.0f + float(n);
             app::save_ui_layout(v);
         }},
        {"recording.json", [](app::Vexel&, const fs::path& folder) { (void)app::read_record_with_file(folder); },
         [](app::Vexel&, const fs::path& folder, int n) {
             core::RecordWith with;
             with.mic = n % 2 == 0;
             app::save_record_with_file(folder, with);
         }},
        {"recording-camera.json",
         [](app::Vexel& v, const fs::path&) {
             // Two made-up cameras stand for the connected ones, so the test needs no device, and
             // both values of n % 2 in the change below are valid positions in the list.
             app::read_camera_choice(v, std::vector<media::CameraDevice>{{"cam0", "Front"}, {"cam1", "Back"}});
         },
         [](app::Vexel& v, const fs::path&, int n) { app::save_camera_choice(v, std::size_t(n % 2)); }},
    };
}

// How another program puts its version in place, each as such programs do it.
struct Way {
    const char* what;
    // Puts `theirs` at `file`, which exists when this is called. A plain function pointer is
    // enough, as the lambdas below capture nothing.
    void (*replace)(const fs::path& file, const std::string& theirs);
};
const Way ways[] = {
    {"a temp file moved over it",
     [](const fs::path& file, const std::string& theirs) {
         // The temp file lies beside the target, so the rename stays on one file system and swaps
         // the file in a single step.
         shell_test::write_text(file.string() + ".sync-tmp", theirs);
         fs::rename(file.string() + ".sync-tmp", file);
     }},
    {"written in place",
     [](const fs::path& file, const std::string& theirs) {
         // dd with notrunc writes over the bytes of the same file, and truncate then cuts off what
         // is left of a longer old text. The text goes to the shell in single quotes, so it must
         // hold none itself. A failed command ends only this lambda, not the test.
         ASSERT_EQ(std::system(("printf '%s' '" + theirs + "' | dd of='" + file.string() +
                                "' conv=notrunc status=none && truncate -s " + std::to_string(theirs.size()) + " '" +
                                file.string() + "'")
                                   .c_str()),
                   0);
     }},
    {"removed, then made again",
     [](const fs::path& file, const std::string& theirs) {
         // For a moment there is no file at this path, and the one that follows is newly created.
         fs::remove(file);
         shell_test::write_text(file, theirs);
     }},
};

TEST(SettingsFiles, AChangeNeverGoesOverAFileAnotherProgramChangedAndTheWindowAsks) {
    // One window serves every round, so a question left open in one round would still be there in
    // the next.
    frame_test::MainFrame frame({1280, 800}, true);
    const fs::path folder = frame.dir.path;
    // Never reset between rounds, so each change gets a number of its own.
    int n = 0;
    // Counts the rounds in which the window asked. With three ways for each kind the answers
    // shift: the first kind gets theirs, mine, theirs, and the second mine, theirs, mine.
    int answer = 0;
    for (const Kind& kind : kinds()) {
        for (const Way& way : ways) {
            const fs::path file = folder / kind.file;
            const std::string where = std::string(kind.file) + ", " + way.what;
            // The last round left a file for this kind; without it the round starts from a setting
            // that was never saved.
            fs::remove(file);
            frame.update([&](app::Vexel& v) {
                kind.read(v, folder);
                kind.change(v, folder, ++n);
            });
            // Without a file there would be nothing to replace, and the rest of the round would
            // prove nothing.
            ASSERT_TRUE(fs::exists(file)) << where << ": the change wrote no file";
            const std::string mine = shell_test::read_text(file);
            // Their version: valid JSON of another length, so the writer's own bytes are never it.
            const std::string theirs = "{\"theirs\": \"" + std::string(mine.size() % 7 + 3, 'x') + "\"}";
            way.replace(file, theirs);
            // Nothing reads the file between the replacement and this change, so the save itself
            // has to notice that the file is no longer the one it wrote.
            frame.update([&](app::Vexel& v) { kind.change(v, folder, ++n); });
            EXPECT_EQ(shell_test::read_text(file), theirs) << where << ": the change wrote over theirs";
            // Matched as a whole sentence with the file's name in it, so a question about another
            // file doesn't count.
            const std::string asked = "Another program changed " + std::string(kind.file) +
                                      " after Korvane read it, so the settings changed here aren't saved yet.";
            if (!frame.shows(asked)) {
                ADD_FAILURE() << where << ": nobody was asked";
                // With no question there is no button to click. The count of answers stays as it
                // was, so the next round that asks takes the answer this one would have had.
                continue;
            }

            // Each answer, in turn: theirs kept and read (the next change is written over it), or mine.
            if (answer++ % 2 == 0) {
                // The 0 is the question's place in the list, which fits as long as the earlier
                // rounds' questions have gone.
                frame.click("settings-use-theirs-0");
                EXPECT_EQ(shell_test::read_text(file), theirs) << where;
                EXPECT_FALSE(frame.shows(asked)) << where;
                // Once theirs has been read it is the version the editor knows, so this change has
                // to reach the file.
                frame.update([&](app::Vexel& v) { kind.change(v, folder, ++n); });
                EXPECT_NE(shell_test::read_text(file), theirs) << where << ": a change after using theirs was held";
            } else {
                // A second change while the question is open must be held back like the first.
                frame.update([&](app::Vexel& v) { kind.change(v, folder, ++n); });
                // Read before the click, so despite the name this is still their text.
                const std::string latest_mine = shell_test::read_text(file);
                EXPECT_EQ(latest_mine, theirs) << where;
                frame.click("settings-replace-theirs-0");
                // Checks only that their text is gone, not which of the two held changes was
                // written.
                EXPECT_NE(shell_test::read_text(file), theirs) << where << ": replace left theirs";
                EXPECT_FALSE(frame.shows(asked)) << where;
            }
        }
    }
}

}  // namespace
}  // namespace settings_files_test
