// The end of the voices download with real job threads on gui's headless app: the job's error is
// shown, a raised cancel wins over whatever the job answers, and a job that goes away without a word
// ends with its own sentence; each frees the download so it can start again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "base/thread.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace voice_download_test {
namespace {

using namespace std::chrono_literals;
using Answer = std::expected<void, std::string>;

TEST(VoiceDownloadDone, ErrorCancelAndAJobThatVanishes) {
    const struct {
        const char* name;
        std::optional<Answer> answer;  // none: the job ends without a message
        bool cancel;
        std::optional<std::string> error;
    } cases[] = {
        {"done", Answer{}, false, std::nullopt},
        {"failed", std::unexpected(std::string("The voices were damaged on the way.")), false,
         "The voices were damaged on the way."},
        {"cancelled, then an error", std::unexpected(std::string("Download stopped.")), true, std::nullopt},
        {"vanished", std::nullopt, false, std::string(app::download_stopped_text)},
        {"cancelled and vanished", std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_test::TempDir dir;
        gui::TestApp t;
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), opstest::empty_project(), fakes);
        auto [tx, rx] = base::Channel<Answer>::unbounded();
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            voice_of(v).download_error = "an older failure";
            app::watch_voice_download(v, std::move(rx),
                                      app::VoiceDownload{cancel, std::make_shared<captions::SharedProgress>()});
            if (c.cancel) app::cancel_voice_download(v);
        });
        EXPECT_TRUE(voice_of(vexeltest::read_view(t.app(), view)).download);
        auto job = base::spawn_named("voice-download", [tx = std::move(tx), answer = c.answer]() mutable {
            std::this_thread::sleep_for(20ms);
            if (answer) (void)tx.send(std::move(*answer));
        });
        ASSERT_TRUE(job);
        job->join();
        for (int i = 0; i < 10 && voice_of(vexeltest::read_view(t.app(), view)).download; ++i) t.advance_clock(200ms);
        const app::Vexel& v = vexeltest::read_view(t.app(), view);
        EXPECT_FALSE(voice_of(v).download);  // free to start again
        EXPECT_EQ(voice_of(v).download_error, c.error);
    }
}

}  // namespace
}  // namespace voice_download_test
