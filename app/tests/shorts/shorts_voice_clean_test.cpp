// A Shorts export waits for the voice clean-up its clips ask for: nothing is exported until the
// clean-ups report, pressing again says it is still cleaning, a finished copy lets the export go on,
// and a failed clean-up drops the waiting export with a sentence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_texts.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "app/vexel/voice/voice_clean.hpp"
#include "dfnet/cleaner.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace shorts_voice_clean_test {
namespace {

namespace fs = std::filesystem;

core::JsonValue clean_up_on() {
    core::JsonObject d;
    d.set("amount", core::JsonValue(0.82));
    d.set("engine", core::JsonValue("vexel"));
    return core::JsonValue(std::move(d));
}

// Two generated talking videos side by side (the second a copy in `dir`, so the files differ), each
// with clean-up on.
core::Project two_talks(const fs::path& dir) {
    const fs::path made = testsupport::video_file({.seconds = 2.0, .audio = true});
    const fs::path copy = dir / "second.mp4";
    fs::copy_file(made, copy);
    core::Project p = core::new_project("Talks");
    for (const auto& [id, name, start] : {std::tuple{"a", "first.mp4", 0.0}, std::tuple{"b", "second.mp4", 2.0}}) {
        core::Asset a;
        a.id = id;
        a.name = name;
        a.kind = core::AssetKind::Video;
        a.duration = 2.0;
        a.width = 320;
        a.height = 240;
        a.has_audio = true;
        a.src = std::string_view(id) == "a" ? made.string() : copy.string();
        p.assets.emplace(a.id, a);
        core::MediaClip m;
        m.id = std::string("c") + id;
        m.asset_id = id;
        m.track_id = p.tracks[1].id;
        m.start = start;
        m.duration = 2.0;
        m.extra.set("denoise", clean_up_on());
        const std::string clip_id = m.id;
        p.clips.emplace(clip_id, core::Clip(std::move(m)));
    }
    return p;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

struct CleanRun {
    shell_test::TempDir media;
    export_test::Fixture f{two_talks(media.path)};
    fs::path folder = f.dir.path / "Shorts";
    fs::path first, second;
    std::vector<fs::path> queued;

    CleanRun() {
        fs::create_directories(folder);
        fs::create_directories(storage_of(f.vexel()).voice_clean_folder);
        first = project_of(f.vexel()).assets.at("a").src;
        second = project_of(f.vexel()).assets.at("b").src;
        f.act([&](app::Vexel& v) {
            // The clean-up service is stood in for: it takes every file and reports when the test says.
            voice_waits_of(v).queue = [this](const fs::path& source) {
                queued.push_back(source);
                return true;
            };
            moments_of(v).moments = {core::Moment{"a", "Quiet start", 0.2, 1.5, 8.0, false},
                                     core::Moment{"b", "Loud end", 2.5, 3.8, 7.0, false}};
            moments_of(v).chosen = {true, true};
            moments_of(v).fingerprint = app::moments_fingerprint(project_of(v));
        });
    }
    void reply(const fs::path& source, dfnet::VoiceCleanOutcome::Kind kind, std::string message = {}) {
        if (kind == dfnet::VoiceCleanOutcome::Kind::Success)
            std::ofstream(dfnet::voice_clean_cache_path(storage_of(f.vexel()).voice_clean_folder, source)) << "RIFF";
        f.act([&](app::Vexel& v) { app::on_voice_clean_reply(v, {source, {kind, {}, message}}); });
    }
};

TEST(ShortsVoiceClean, TheExportWaitsForTheCleanUpsAndAFailureDropsIt) {
    CleanRun run;
    const core::Project open = project_of(run.f.vexel());
    run.f.act([&](app::Vexel& v) { app::export_chosen_moments(v, run.folder); });
    EXPECT_FALSE(moments_of(run.f.vexel()).job) << "nothing is exported before the clean-up";
    EXPECT_EQ(run.queued, (std::vector<fs::path>{run.first, run.second}));
    EXPECT_EQ(status_of(run.f.vexel()).text,
              "Cleaning the voice first. The Shorts export starts as soon as it is done.");
    EXPECT_EQ(moments_of(run.f.vexel()).saved_count, 0u);

    run.f.act([&](app::Vexel& v) { app::export_chosen_moments(v, run.folder); });
    EXPECT_EQ(status_of(run.f.vexel()).text, std::string(app::export_texts::still_cleaning));
    EXPECT_EQ(run.queued.size(), 2u) << "nothing is sent twice";

    // The second file fails: the waiting export is dropped and the status line says why.
    run.reply(run.second, dfnet::VoiceCleanOutcome::Kind::Failed, "The recording has no sound to clean.");
    const std::string name = fs::path(run.second).filename().string();
    EXPECT_EQ(status_of(run.f.vexel()).text,
              "Couldn't clean the voice of " + name +
                  " (The recording has no sound to clean.), so the Shorts export didn't start. Turn Clean up voice "
                  "off for it, or try again.");
    EXPECT_TRUE(voice_waits_of(run.f.vexel()).waiting_jobs.empty());

    // The first is cleaned later: nothing starts by itself.
    run.reply(run.first, dfnet::VoiceCleanOutcome::Kind::Success);
    EXPECT_FALSE(moments_of(run.f.vexel()).job);
    EXPECT_TRUE(names_in(run.folder).empty());
    EXPECT_EQ(project_of(run.f.vexel()), open);

    // Pressing again tries the failed file once more.
    run.f.act([&](app::Vexel& v) { app::export_chosen_moments(v, run.folder); });
    EXPECT_EQ(run.queued.back(), run.second);
    EXPECT_EQ(voice_waits_of(run.f.vexel()).waiting_jobs.size(), 1u);
}

TEST(ShortsVoiceClean, CleanedCopiesAreUsedAtOnceAndNoServiceLeavesTheirShortsOut) {
    CleanRun run;
    // Both copies are there already: nothing to wait for.
    for (const fs::path& source : {run.first, run.second})
        std::ofstream(dfnet::voice_clean_cache_path(storage_of(run.f.vexel()).voice_clean_folder, source)) << "RIFF";
    run.f.act([&](app::Vexel& v) { app::export_chosen_moments(v, run.folder); });
    EXPECT_TRUE(run.queued.empty());
    ASSERT_TRUE(moments_of(run.f.vexel()).job);
    run.f.wait_for([&] { return !moments_of(run.f.vexel()).job; });
    EXPECT_EQ(names_in(run.folder), (std::vector<std::string>{"01 Quiet start.mp4", "02 Loud end.mp4"}));
    EXPECT_FALSE(moments_of(run.f.vexel()).message) << *moments_of(run.f.vexel()).message;

    // Without a clean-up service nothing could ever report: the export does not wait for ever.
    CleanRun none;
    none.f.act([&](app::Vexel& v) {
        voice_waits_of(v).queue = {};
        app::export_chosen_moments(v, none.folder);
    });
    EXPECT_TRUE(moments_of(none.f.vexel()).message);
    EXPECT_FALSE(moments_of(none.f.vexel()).job) << "both Shorts need a clean-up that cannot run";
    EXPECT_TRUE(names_in(none.folder).empty());
    EXPECT_EQ(moments_of(none.f.vexel()).saved_count, 2u);
}

}  // namespace
}  // namespace shorts_voice_clean_test
