// The question asked before a large model download: its size text, the speech model's question from
// listening, "Download now" resuming what waited, "Not now" ending the waiting flows with a sentence,
// and over the real window a dialog that neither a press beside it nor Escape closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/shell/settings_files.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"

namespace download_question_test {
namespace {

using namespace frame_test;

TEST(DownloadQuestion, SizeTextInMegabytesUpTo999ThenGigabytes) {
    const std::pair<std::uint32_t, const char*> cases[] = {{78, "78 MB"},    {999, "999 MB"},  {1000, "1.0 GB"},
                                                           {1066, "1.0 GB"}, {1536, "1.5 GB"}, {2382, "2.3 GB"}};
    for (const auto& [mb, text] : cases) EXPECT_EQ(app::download_size_text(mb), text) << mb;
    EXPECT_EQ(app::download_question_text({"writer", 1536, std::nullopt, app::DownloadAction::WritePosts}),
              "This needs the writer, a one-time download of 1.5 GB. It runs on your computer after that, without "
              "the internet. You can stop the download at any time and carry on later.");
}

// A talking clip whose file exists, the "Best" speech model chosen and an empty models folder.
struct Talking {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_MODEL_DIR", std::nullopt}};
    app::TestView v;
    Talking() : v(app::TestView(project(dir.path))) {
        std::filesystem::create_directories(dir.path / "models");
        ::setenv("VEXEL_MODEL_DIR", (dir.path / "models").c_str(), 1);
        captions_of(v).settings.model = app::SpeechModel::Turbo;
    }
    static core::Project project(const std::filesystem::path& folder) {
        core::Project p = core::new_project("Talk");
        core::Asset a = opstest::asset("a", core::AssetKind::Video, 6.0, true, "a.mp4");
        a.src = (folder / "a.mp4").string();
        std::ofstream(a.src) << "talk";
        p.assets.emplace("a", a);
        opstest::put(p, opstest::media("c1", p.tracks[1].id, 0.0, 6.0, "a"));
        return p;
    }
};

TEST(DownloadQuestion, ListeningAsksForTheSpeechModelAndDownloadNowGoesOn) {
    Talking t;
    app::make_captions(t.v);
    ASSERT_TRUE(writing_of(t.v).pending_download);
    EXPECT_EQ(writing_of(t.v).pending_download->kind, "speech model");
    EXPECT_EQ(writing_of(t.v).pending_download->size_mb, 574u);
    EXPECT_EQ(writing_of(t.v).pending_download->action, app::DownloadAction::StartTranscript);
    // The captions wait for the answer rather than giving up.
    EXPECT_TRUE(captions_of(t.v).listening.captions_wanted);
    EXPECT_FALSE(captions_of(t.v).caption_error);

    app::confirm_pending_download(t.v);
    EXPECT_FALSE(writing_of(t.v).pending_download);
    EXPECT_TRUE(captions_of(t.v).listening.downloads_agreed);
    EXPECT_FALSE(writing_of(t.v).download_confirmed);
    // Agreed once, speech models are not asked about again in this run.
    app::start_transcript(t.v);
    EXPECT_FALSE(writing_of(t.v).pending_download);

    // A small model never asks.
    Talking fast;
    captions_of(fast.v).settings.model = app::SpeechModel::Tiny;
    app::start_transcript(fast.v);
    EXPECT_FALSE(writing_of(fast.v).pending_download);
}

TEST(DownloadQuestion, NotNowEndsWhatWaitedWithASentence) {
    Talking t;
    app::make_captions(t.v);
    ASSERT_TRUE(writing_of(t.v).pending_download);
    app::decline_pending_download(t.v);
    EXPECT_FALSE(writing_of(t.v).pending_download);
    EXPECT_FALSE(captions_of(t.v).listening.captions_wanted);
    const std::string why = "Not started: it needs the speech model (574 MB) first.";
    EXPECT_EQ(captions_of(t.v).caption_error, why);
    EXPECT_EQ(captions_of(t.v).listening.message, why);
    EXPECT_EQ(status_of(t.v).text, "No problem. Nothing was downloaded.");
    // Nothing pending: "Not now" does nothing.
    status_of(t.v).text.clear();
    app::decline_pending_download(t.v);
    EXPECT_EQ(status_of(t.v).text, "");
}

TEST(DownloadQuestion, TheDialogStaysUntilOneOfItsButtonsAnswers) {
    MainFrame f({1440, 900}, true);
    f.update([](app::Vexel& v) {
        writing_of(v).pending_download =
            app::PendingDownload{"speech model", 574, std::nullopt, app::DownloadAction::StartTranscript};
    });
    ASSERT_TRUE(f.probe("download-ask"));
    EXPECT_TRUE(f.shows("Download now?"));
    EXPECT_TRUE(f.shows(app::download_question_text(*writing_of(f.vexel()).pending_download)));
    const gui::Bounds card = *f.bounds("download-ask");
    EXPECT_FLOAT_EQ(card.size.width, 400.0f);
    kittest::expect_reference_picture(f.kit.t, "download_question");

    // A press on the dimmed part leaves it, and nothing under it acts.
    const bool was_playing = playback_of(f.vexel()).playing;
    f.kit.t.click({8, 890});
    EXPECT_TRUE(writing_of(f.vexel()).pending_download);
    EXPECT_EQ(playback_of(f.vexel()).playing, was_playing);

    f.click("download-no");
    EXPECT_FALSE(writing_of(f.vexel()).pending_download);
    EXPECT_FALSE(f.probe("download-ask"));
    EXPECT_TRUE(f.shows("No problem. Nothing was downloaded."));
}

// The question stands on top of the writer it came from: Escape answers it as "Not now" does and
// leaves the writer open.
TEST(DownloadQuestion, EscapeAnswersNotNowAndLeavesTheWindowBehindIt) {
    MainFrame f({1440, 900}, true);
    f.update([](app::Vexel& v) {
        posts_of(v).panel_open = true;
        writing_of(v).pending_download =
            app::PendingDownload{"speech model", 574, std::nullopt, app::DownloadAction::StartTranscript};
    });
    ASSERT_TRUE(f.probe("download-ask"));
    ASSERT_TRUE(f.probe("posts-window"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(writing_of(f.vexel()).pending_download);
    EXPECT_TRUE(posts_of(f.vexel()).panel_open);
    EXPECT_TRUE(f.shows("No problem. Nothing was downloaded."));
}

}  // namespace
}  // namespace download_question_test
