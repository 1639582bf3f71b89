// The voice clean-up cache folder: pruning at start, the worker thread, the measured size and the
// clearing of finished copies; and the memory check of the local model.

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <span>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/local_model_memory.hpp"
#include "app/shell/voice_clean_service.hpp"
#include "app/tests/shell_support.hpp"
#include "base/thread.hpp"
#include "dfnet/cleaner.hpp"
#include "dfnet/tests/standin.hpp"
#include "media/clean_support.hpp"
#include "tests/support/media_fixtures.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace voice_clean_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_bytes(const fs::path& p, std::size_t n) { std::ofstream(p, std::ios::binary) << std::string(n, 'w'); }

void age_file(const fs::path& p, std::chrono::seconds age) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - age);
}

constexpr const char* kFinished = "clean-0123456789abcdef.wav";

// A decoder that knows no file, and records the thread it was made on.
struct NoMediaIo : dfnet::VoiceCleanIo {
    std::expected<double, int> probe_duration(const fs::path&) override { return std::unexpected(2); }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path&) override {
        return std::unexpected(2);
    }
    std::string error_text(int) override { return "No such file"; }
    int file_error_code(const std::error_code& e) override { return media::io_error_kind_code(e).code; }
    std::expected<int, int> voice_channel(const fs::path&, double, const std::atomic<bool>&) override {
        return std::unexpected(2);
    }
};

TEST(VoiceCleanCache, StartPrunesStaleCopiesOnly) {
    shell_test::TempDir dir;
    const fs::path f = dir.path;
    struct Entry {
        const char* name;
        std::chrono::seconds age;
        bool kept;
    };
    const Entry entries[] = {
        {"clean-000000000000000a.part.wav", 23h, true},  {"clean-000000000000000b.part.wav", 25h, false},
        {"clean-1111111111111111.wav", 29 * 24h, true},  {"clean-2222222222222222.wav", 31 * 24h, false},
        {"clean-3333333333333333.wav", -48h, true},  // modified in the future
        {"clean-4444444444444444.part.wav", -48h, true}, {"notes.wav", 400 * 24h, true},
        {"clean-zzzzzzzzzzzzzzzz.wav", 400 * 24h, true},  // not hexadecimal: not ours
    };
    for (const Entry& e : entries) {
        write_bytes(f / e.name, 10);
        age_file(f / e.name, e.age);
    }
    // A link with a stale copy's name is not followed to judge or remove its target.
    const fs::path outside = f / "outside";
    fs::create_directory(outside);
    write_bytes(outside / "target.wav", 5);
    age_file(outside / "target.wav", 400 * 24h);
    fs::create_symlink(outside / "target.wav", f / "clean-5555555555555555.wav");

    {
        app::VoiceCleanService service = app::start_voice_clean_service(f, {});
        EXPECT_TRUE(service.running());
    }
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(f / e.name), e.kept) << e.name;
    EXPECT_TRUE(fs::exists(outside / "target.wav"));
    EXPECT_TRUE(fs::is_symlink(f / "clean-5555555555555555.wav"));

    // No folder at all: the service still starts and the size is 0.
    app::VoiceCleanService none = app::start_voice_clean_service(f / "missing", {});
    EXPECT_TRUE(none.running());
    EXPECT_EQ(app::voice_clean_cache_bytes(f / "missing"), 0u);
    EXPECT_EQ(app::clear_voice_clean_cache(f / "missing"), 0u);
}

TEST(VoiceCleanCache, WorkerRunsOnItsThreadAndStopsWithTheHandle) {
    shell_test::TempDir dir;
    const fs::path source = dir.path / "voice.wav";
    write_bytes(source, 100);
    const fs::path done_source = dir.path / "done.wav";
    write_bytes(done_source, 100);
    // A copy made earlier: the job finds it and records it.
    const fs::path cached = dfnet::voice_clean_cache_path(dir.path, done_source);
    write_bytes(cached, 44);

    std::string made_on;
    int made = 0;
    {
        app::VoiceCleanService service = app::start_voice_clean_service(dir.path, [&] {
            made_on = base::current_thread_name();
            ++made;
            return std::make_unique<NoMediaIo>();
        });
        ASSERT_TRUE(service.queue(done_source));
        ASSERT_TRUE(service.queue(source));
        const auto first = service.replies().recv_timeout(std::chrono::seconds(20));
        const auto second = service.replies().recv_timeout(std::chrono::seconds(20));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->source, done_source);
        EXPECT_EQ(first->outcome.kind, dfnet::VoiceCleanOutcome::Kind::Success);
        EXPECT_EQ(first->outcome.cache_file, cached);
        EXPECT_EQ(second->source, source);
        EXPECT_EQ(second->outcome.kind, dfnet::VoiceCleanOutcome::Kind::Failed);
        EXPECT_FALSE(second->outcome.message.empty());
        {
            std::shared_lock lock(service.shared()->cleaned_lock);
            ASSERT_EQ(service.shared()->cleaned.size(), 1u);
            EXPECT_EQ(service.shared()->cleaned.at(done_source), cached);
        }
        std::lock_guard lock(service.shared()->waiting_lock);
        EXPECT_TRUE(service.shared()->waiting.empty());
    }
    // The handle's end joined the thread; the decoder was made once, on "voice-clean".
    EXPECT_EQ(made_on, "voice-clean");
    EXPECT_EQ(made, 1);
}

TEST(VoiceCleanCache, SizeCountsBothKindsClearingRemovesFinishedOnly) {
    shell_test::TempDir dir;
    const fs::path f = dir.path;
    write_bytes(f / kFinished, 1000);
    write_bytes(f / "clean-fedcba9876543210.wav", 234);
    write_bytes(f / "clean-abc.part.wav", 50);
    write_bytes(f / "other.wav", 7000);
    fs::create_symlink(f / "other.wav", f / "clean-1212121212121212.wav");
    EXPECT_EQ(app::voice_clean_cache_bytes(f), 1284u);
    EXPECT_EQ(app::clear_voice_clean_cache(f), 1234u);
    EXPECT_FALSE(fs::exists(f / kFinished));
    EXPECT_TRUE(fs::exists(f / "clean-abc.part.wav"));
    EXPECT_TRUE(fs::exists(f / "other.wav"));
    EXPECT_EQ(app::voice_clean_cache_bytes(f), 50u);
}

TEST(LocalModelMemory, SevenGibOrUnknownIsEnough) {
    struct Case {
        app::TotalMemory memory;
        bool want;
    };
    const Case cases[] = {
        {{true, 8.0}, true}, {{true, 6.0}, false}, {{true, 7.0}, true}, {{true, 6.999}, false}, {{false, 0.0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(app::enough_memory_for(c.memory), c.want) << c.memory.gib;
    EXPECT_EQ(app::enough_memory_for_local_model(), app::enough_memory_for(app::total_memory_gib()));
}

// Holds the first probe until released; records every source it is asked about.
struct GatedIo : dfnet::VoiceCleanIo {
    std::mutex* lock;
    std::condition_variable* cv;
    bool* released;
    std::vector<fs::path>* probed;
    std::expected<double, int> probe_duration(const fs::path& source) override {
        std::unique_lock l(*lock);
        probed->push_back(source);
        cv->notify_all();
        cv->wait(l, [&] { return *released; });
        return std::unexpected(2);
    }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path&) override {
        return std::unexpected(2);
    }
    std::expected<int, int> voice_channel(const fs::path&, double, const std::atomic<bool>&) override {
        return std::unexpected(2);
    }
    std::string error_text(int) override { return "No such file"; }
    int file_error_code(const std::error_code& e) override { return media::io_error_kind_code(e).code; }
};

TEST(VoiceCleanCache, CancelAllAnswersQueuedJobsUnworkedAndInOrder) {
    shell_test::TempDir dir;
    std::mutex lock;
    std::condition_variable cv;
    bool released = false;
    std::vector<fs::path> probed;
    app::VoiceCleanService service = app::start_voice_clean_service(dir.path, [&] {
        auto io = std::make_unique<GatedIo>();
        io->lock = &lock;
        io->cv = &cv;
        io->released = &released;
        io->probed = &probed;
        return io;
    });
    const fs::path a = dir.path / "a.wav", b = dir.path / "b.wav", c = dir.path / "c.wav", d = dir.path / "d.wav";
    ASSERT_TRUE(service.queue(a));
    ASSERT_TRUE(service.queue(b));
    ASSERT_TRUE(service.queue(c));
    {
        std::unique_lock l(lock);
        ASSERT_TRUE(cv.wait_for(l, 20s, [&] { return !probed.empty(); }));
    }
    service.cancel_all();
    ASSERT_TRUE(service.queue(d));  // queued after the cancel: worked as usual
    {
        std::lock_guard l(lock);
        released = true;
    }
    cv.notify_all();
    using Kind = dfnet::VoiceCleanOutcome::Kind;
    // The job being cleaned ends as it may (stopped or failed); the queued ones are Cancelled.
    const std::pair<fs::path, std::optional<bool>> expected[] = {{a, {}}, {b, true}, {c, true}, {d, false}};
    for (const auto& [source, cancelled] : expected) {
        const auto reply = service.replies().recv_timeout(20s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->source, source);
        if (cancelled) {
            EXPECT_EQ(reply->outcome.kind == Kind::Cancelled, *cancelled) << source;
        }
    }
    std::lock_guard l(lock);
    EXPECT_EQ(probed, (std::vector<fs::path>{a, d}));  // b and c were never opened
}

// A tone read from memory, cleaned by the stand-in network; records, on the worker, its priority and
// whether the job's own cancel flag is in place while it runs.
struct ToneIo : dfnet::VoiceCleanIo {
    std::shared_ptr<app::VoiceCleanShared>* shared = nullptr;
    int* nice = nullptr;
    bool* flag_in_place = nullptr;
    std::expected<double, int> probe_duration(const fs::path&) override {
        *nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
        std::lock_guard lock((*shared)->cancel_lock);
        *flag_in_place = (*shared)->current_cancel != nullptr && !(*shared)->current_cancel->load();
        return 2.0;
    }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path&) override {
        return std::make_unique<dfnet_test::ToneReader>();
    }
    std::string error_text(int code) override { return "error " + std::to_string(code); }
    int file_error_code(const std::error_code& e) override { return media::io_error_kind_code(e).code; }
    // Both channels carry the same tone.
    std::expected<int, int> voice_channel(const fs::path&, double, const std::atomic<bool>&) override { return 0; }
    std::optional<std::uint64_t> free_disk_space(const fs::path&) override { return std::uint64_t{1} << 40; }
    std::expected<dfnet::VoiceCleaner, dfnet::CleanError> load_cleaner() override {
        return dfnet::load_voice_clean_from(dfnet_test::standin_params("identity"));
    }
};

TEST(VoiceCleanCache, AJobReportsItsProgressBelowNormalPriorityWithAFlagOfItsOwn) {
    shell_test::TempDir dir;
    const fs::path source = dir.path / "talk.wav";
    write_bytes(source, 100);
    std::shared_ptr<app::VoiceCleanShared> shared;
    int nice = -100;
    bool flag_in_place = false;
    app::VoiceCleanService service = app::start_voice_clean_service(dir.path / "cache", [&] {
        auto io = std::make_unique<ToneIo>();
        io->shared = &shared;
        io->nice = &nice;
        io->flag_in_place = &flag_in_place;
        return io;
    });
    shared = service.shared();
    ASSERT_TRUE(service.queue(source));
    std::vector<double> fractions;
    std::optional<app::VoiceCleanReply> outcome;
    while (!outcome) {
        auto reply = service.replies().recv_timeout(60s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->source, source);
        if (reply->progress) fractions.push_back(*reply->progress);
        else outcome = std::move(*reply);
    }
    ASSERT_EQ(outcome->outcome.kind, dfnet::VoiceCleanOutcome::Kind::Success) << outcome->outcome.message;
    ASSERT_GE(fractions.size(), 3u);
    for (std::size_t i = 1; i < fractions.size(); ++i) EXPECT_GE(fractions[i] - fractions[i - 1], 0.01 - 1e-12);
    EXPECT_DOUBLE_EQ(fractions.back(), 0.99);
    EXPECT_GE(nice, 10);
    EXPECT_TRUE(flag_in_place);
    std::lock_guard lock(shared->cancel_lock);
    EXPECT_FALSE(shared->current_cancel);  // none between jobs
}

TEST(VoiceCleanCache, LookupFollowsTheSourceAndTheDisk) {
    shell_test::TempDir dir;
    app::VoiceCleanShared shared;
    shared.folder = dir.path / "cache";
    fs::create_directories(shared.folder);
    const fs::path source = dir.path / "talk.wav";
    write_bytes(source, 100);
    EXPECT_FALSE(app::cleaned_audio_path(shared, source));

    // A copy another window (or an earlier run) made is found, recorded and kept from the pruning.
    const fs::path copy = dfnet::voice_clean_cache_path(shared.folder, source);
    write_bytes(copy, 10);
    age_file(copy, std::chrono::hours(24 * 20));
    EXPECT_EQ(app::cleaned_audio_path(shared, source), copy);
    EXPECT_EQ(shared.cleaned.at(source), copy);
    EXPECT_LT(fs::file_time_type::clock::now() - fs::last_write_time(copy), std::chrono::minutes(1));
    EXPECT_EQ(app::cleaned_audio_path(shared, source), copy);

    // The source changed: its old copy no longer counts, and the source may be queued again.
    shared.waiting.insert(source);
    write_bytes(source, 200);
    EXPECT_FALSE(app::cleaned_audio_path(shared, source));
    EXPECT_TRUE(shared.cleaned.empty());
    EXPECT_TRUE(shared.waiting.empty());
    EXPECT_TRUE(fs::exists(copy));  // left for the pruning

    // A copy deleted from disk is forgotten at the next look.
    const fs::path fresh = dfnet::voice_clean_cache_path(shared.folder, source);
    EXPECT_NE(fresh, copy);
    write_bytes(fresh, 10);
    EXPECT_EQ(app::cleaned_audio_path(shared, source), fresh);
    fs::remove(fresh);
    EXPECT_FALSE(app::cleaned_audio_path(shared, source));
    EXPECT_TRUE(shared.cleaned.empty());
}

// The editor's own media side, with room on the disk whatever the test machine has.
struct RoomyMediaIo : dfnet::VoiceCleanIo {
    std::unique_ptr<dfnet::VoiceCleanIo> media = app::media_voice_clean_io();
    std::expected<double, int> probe_duration(const fs::path& source) override { return media->probe_duration(source); }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path& source) override {
        return media->open_audio(source);
    }
    std::expected<int, int> voice_channel(const fs::path& source, double duration,
                                          const std::atomic<bool>& cancel) override {
        return media->voice_channel(source, duration, cancel);
    }
    int file_error_code(const std::error_code& e) override { return media->file_error_code(e); }
    std::string error_text(int code) override { return media->error_text(code); }
    std::optional<std::uint64_t> free_disk_space(const fs::path&) override { return std::uint64_t{1} << 40; }
};

// A cache folder that cannot be made (a file stands where a folder of its path should be) fails the
// job with the system's words for it, through the media layer's file error rule.
TEST(VoiceCleanCache, ACacheFolderThatCannotBeMadeFailsWithTheSystemsWords) {
    shell_test::TempDir dir;
    std::ofstream(dir.path / "a-file") << "x";
    RoomyMediaIo io;
    std::atomic<bool> cancel{false};
    const dfnet::VoiceCleanOutcome out =
        dfnet::run_voice_clean_job(testsupport::tone_file(1.0), dir.path / "a-file" / "cache", cancel, io, {});
    EXPECT_EQ(out.kind, dfnet::VoiceCleanOutcome::Kind::Failed);
    EXPECT_EQ(out.code, std::optional<int>(-ENOTDIR));
    EXPECT_EQ(out.message, std::strerror(ENOTDIR));
}

}  // namespace voice_clean_test
