/*
 * Makes a voice-cleaned WAV of a recording and keeps it in a cache folder. A job first claims the
 * cache path, or waits for the job in this process that holds it, then checks disk space and
 * length. It streams the sound in half-second blocks through the cleaner into a part file, which
 * takes the cache name only when complete. The set of claimed paths is shared by all jobs under
 * one mutex. Cancelling is polled while waiting and between blocks, and exceptions thrown during
 * the work come back as a failed outcome.
 */
#include "dfnet/clean_job.hpp"

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <mutex>
#include <set>
#include <thread>

namespace dfnet {

namespace {

// Guards g_making. It is held just for short lookups and changes, never during a sleep or the work
// itself.
std::mutex g_making_mutex;
std::set<std::string> g_making;
// Together with the process id it keeps part file names apart, both between jobs here and between
// processes.
std::atomic<std::uint64_t> g_part_counter{0};

// Holds the process-wide mark for one cache file until the job ends.
struct MakingMark {
    std::string key;
    ~MakingMark() {
        // An empty key means this job never got the claim, so there is nothing to release.
        // Otherwise the destructor frees the path on every way out, exceptions included, and
        // waiting jobs can go on.
        if (key.empty()) return;
        std::lock_guard lock(g_making_mutex);
        g_making.erase(key);
    }
};

std::uint64_t job_frames(double seconds) {
    const double f = std::ceil(seconds * 48000.0);
    // Written as a negation so that NaN also gives 0.
    if (!(f > 0)) return 0;
    // Converting a double beyond the 64-bit range is undefined, so huge lengths are capped first.
    // Ten seconds give 480000 frames.
    if (f >= 1.8e19) return UINT64_MAX;
    return static_cast<std::uint64_t>(f);
}

VoiceCleanOutcome clean_failed(std::string m) {
    return VoiceCleanOutcome{VoiceCleanOutcome::Kind::Failed, {}, std::move(m)};
}
// A failure that has only a code keeps it, for the window to word; the text is for the log.
VoiceCleanOutcome clean_failed_code(VoiceCleanIo& io, int code) {
    return VoiceCleanOutcome{VoiceCleanOutcome::Kind::Failed, {}, io.error_text(code), code};
}
VoiceCleanOutcome clean_cancelled() { return VoiceCleanOutcome{VoiceCleanOutcome::Kind::Cancelled, {}, {}}; }

// The cache file made by this job, marked in `mark`, or what came of another window's making it: the
// file when it is there, else a failure after two waits, or the cancel.
std::optional<VoiceCleanOutcome> claim_cache(const std::filesystem::path& cache, MakingMark& mark,
                                             const std::atomic<bool>& cancel, VoiceCleanIo& io) {
    // Each round looks for the file and then for the mark. After a wait the file is there if the
    // other job succeeded; if it failed, this job can take the claim itself.
    for (int waits = 0;; ++waits) {
        std::error_code ec;
        if (std::filesystem::exists(cache, ec)) {
            // Gives the file the present time as its write time. The error is not looked at, so a
            // failure here still counts as success.
            std::filesystem::last_write_time(cache, std::filesystem::file_time_type::clock::now(), ec);
            return VoiceCleanOutcome{VoiceCleanOutcome::Kind::Success, cache, {}};
        }
        {
            std::lock_guard lock(g_making_mutex);
            // The test and the insert share one lock, so two jobs cannot both claim the path. The
            // key is set just after the insert, which keeps a waiting job from erasing another
            // job's mark.
            if (!g_making.contains(cache.string())) {
                g_making.insert(cache.string());
                mark.key = cache.string();
                return std::nullopt;
            }
        }
        if (waits >= 2) return clean_failed("Another window could not make it.");
        io.waiting_for_other_job();
        for (;;) {
            if (cancel.load()) return clean_cancelled();
            // Sleeps without the lock, so the other job can release its mark; a cancel is noticed
            // within about 200 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(g_making_mutex);
            if (!g_making.contains(cache.string())) break;
        }
    }
}

// The recording's length, read again once the media library is set up; a failure when there is no
// room for the result, or the length is none or over three hours.
std::expected<double, VoiceCleanOutcome> checked_duration(VoiceCleanIo& io, const std::filesystem::path& source,
                                                          const std::filesystem::path& cache_folder) {
    // Asks for 1 GiB. When the free space cannot be found out, the job goes on.
    if (auto free = io.free_disk_space(cache_folder); free && *free < 1073741824ULL)
        return std::unexpected(clean_failed("There is not enough free space on the disk."));
    auto probe = io.probe_duration(source);
    if (!probe) return std::unexpected(clean_failed_code(io, probe.error()));
    if (*probe > 10800.0) return std::unexpected(clean_failed("The recording is longer than three hours."));
    if (!(*probe > 0.0)) return std::unexpected(clean_failed("The recording has no sound to clean."));
    // The first probe turns away unusable recordings before this set-up. The second one supplies
    // the length that is used, so it has to pass the same limits again.
    io.init_media();
    probe = io.probe_duration(source);
    if (!probe) return std::unexpected(clean_failed_code(io, probe.error()));
    if (*probe > 10800.0 || !(*probe > 0.0)) return std::unexpected(clean_failed_code(io, kErrInvalidData));
    return *probe;
}

}  // namespace

std::optional<std::uint64_t> VoiceCleanIo::free_disk_space(const std::filesystem::path& folder) {
    std::filesystem::path p = folder;
    std::error_code ec;
    // The cache folder may not exist yet, so the nearest existing parent is asked. With /a present
    // and /a/b missing, /a/b/c is answered for /a. The root is its own parent, which ends the
    // climb.
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        auto parent = p.parent_path();
        if (parent == p) break;
        p = parent;
    }
    struct statvfs s {};
    if (p.empty() || ::statvfs(p.c_str(), &s) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
    return static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
}

void mix_voice_to_mono(std::span<const float> stereo, int mode, std::vector<float>& out) {
    // Appends to out, so the caller clears it first. Mode 1 takes the left sample, 2 the right,
    // and any other value the mean: 0.2 and 0.4 give 0.3. An odd sample at the end is ignored.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        out.push_back(mode == 1 ? stereo[i] : mode == 2 ? stereo[i + 1] : (stereo[i] + stereo[i + 1]) * 0.5f);
}

VoiceCleanOutcome run_voice_clean_job(const std::filesystem::path& source, const std::filesystem::path& cache_folder,
                                      const std::atomic<bool>& cancel, VoiceCleanIo& io,
                                      const std::function<void(double)>& progress) {
    using Kind = VoiceCleanOutcome::Kind;
    auto failed = [](std::string m) { return clean_failed(std::move(m)); };
    auto failed_code = [&](int code) { return clean_failed_code(io, code); };
    auto cancelled = [] { return clean_cancelled(); };
    auto failed_of = [&](const CleanError& e) {
        if (e.fault) return failed("The clean-up stopped unexpectedly.");
        return e.text.empty() ? failed_code(e.code) : failed(e.text);
    };
    // Declared outside the try block so that the catch can still remove the file.
    std::filesystem::path part;
    try {
        const std::filesystem::path cache = voice_clean_cache_path(cache_folder, source);
        // Declared before remove_part and so destroyed after it: the claim is released only once
        // the part file is renamed or removed.
        MakingMark mark;
        if (auto claimed = claim_cache(cache, mark, cancel, io)) return std::move(*claimed);
        auto checked = checked_duration(io, source, cache_folder);
        if (!checked) return std::move(checked.error());
        double last = -1.0;
        const double duration = *checked;

        std::error_code ec;
        std::filesystem::create_directories(cache_folder, ec);
        if (ec) return failed_code(io.file_error_code(ec));
        std::string stem = cache.filename().string();
        stem = stem.ends_with(".wav") ? stem.substr(0, stem.size() - 4) : "clean";
        // Lies in the same folder as the cache file, so the final rename stays within one file
        // system and no half-written file appears under the cache name.
        part = cache_folder / fmt::format("{}.{}-{}.part.wav", stem, ::getpid(), g_part_counter.fetch_add(1));
        // Removes the part file on each early return below. The path is emptied after a successful
        // rename, which turns this off.
        struct RemovePart {
            std::filesystem::path* p;
            ~RemovePart() {
                if (!p->empty()) {
                    std::error_code e;
                    std::filesystem::remove(*p, e);
                }
            }
        } remove_part{&part};

        auto mode = io.voice_channel(source, duration, cancel);
        if (!mode) {
            // This code means the search for the channel was stopped, so it is reported as a
            // cancel and not as a failure.
            if (mode.error() == kErrExit) return cancelled();
            return failed_code(mode.error());
        }
        auto cleaner = io.load_cleaner();
        if (!cleaner) return failed_of(cleaner.error());
        auto reader = io.open_audio(source);
        if (!reader) return failed_code(reader.error());
        auto writer = create_clean_wav(part);
        if (!writer) return failed_of(writer.error());

        const std::uint64_t total = job_frames(duration);
        std::uint64_t done = 0;
        std::deque<float> raw;
        std::vector<float> stereo, mono, out;
        while (done < total) {
            if (cancel.load()) return cancelled();
            const std::uint64_t n = std::min<std::uint64_t>(total - done, 24000);
            // Zeroed for each block, so samples that the read leaves unfilled count as silence.
            stereo.assign(2 * n, 0.0f);
            if (auto r = (*reader)->read(stereo); !r) return failed_code(r.error());
            mono.clear();
            mix_voice_to_mono(stereo, *mode, mono);
            // Unlike the other buffers, raw is not cleared between blocks: it carries the
            // uncleaned sound along to be written beside the cleaned sound. Samples that are not
            // finite become silence in it.
            for (float v : mono) raw.push_back(std::isfinite(v) ? v : 0.0f);
            out.clear();
            if (auto r = clean_voice(*cleaner, mono, out); !r) return failed_of(r.error());
            if (auto r = write_cleaned_pairs(*writer, out, raw); !r) return failed_of(r.error());
            done += n;
            // Stops at 0.98 to leave room for the finishing steps.
            const double p = static_cast<double>(done) / static_cast<double>(total) * 0.98;
            // Reports in steps of at least one percent; last starts at -1, so the first block
            // always reports. A ten-second recording has 20 blocks of 0.049 each and reports after
            // every one.
            if (p - last >= 0.01) {
                last = p;
                if (progress) progress(p);
            }
        }
        // Cleared first, or the last block would be written twice; then the cleaner's remaining
        // output goes to the file before it is closed off.
        out.clear();
        if (auto r = finish_voice_clean(*cleaner, out); !r) return failed_of(r.error());
        if (auto r = write_cleaned_pairs(*writer, out, raw); !r) return failed_of(r.error());
        if (auto r = finish_clean_wav(*writer); !r) return failed_of(r.error());
        reader->reset();
        if (progress) progress(0.99);
        std::filesystem::rename(part, cache, ec);
        if (ec) {
            std::error_code e2;
            // If the rename fails but the cache file is there, that file is the result. The part
            // path is still set, so remove_part deletes this job's own copy.
            if (std::filesystem::exists(cache, e2)) return VoiceCleanOutcome{Kind::Success, cache, {}};
            return failed_code(io.file_error_code(ec));
        }
        // The file now has its cache name, so remove_part must find nothing left to remove.
        part.clear();
        return VoiceCleanOutcome{Kind::Success, cache, {}};
    } catch (...) {
        if (!part.empty()) {
            std::error_code e;
            std::filesystem::remove(part, e);
        }
        // The text goes to the log and into the sentence: "unexpectedly" alone tells nobody why.
        const std::string why = base::current_exception_text();
        base::tell_current_thread_failure("a voice clean-up stopped: " + why);
        return failed("The clean-up stopped unexpectedly (" + why + ").");
    }
}

}  // namespace dfnet
