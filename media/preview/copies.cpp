/*
 * Turns heavy source videos into cached preview copies and keeps their folder within bounds.
 * Requests travel through a channel to two workers; each names the copy after the source's path,
 * size and time, makes it unless it is already on disk, lists it in the ready map and then reports
 * back through the update channel. The taken set stops the same request from being worked on
 * twice, and the generation counter with its per-copy flags lets a cancel reach jobs at any stage.
 * The manager shares these objects with the workers, so each has its own lock, and the order in
 * which locks and flags are touched matters. Deletions that fail are queued and retried by
 * prune_queue.
 */
#include "media/preview/copies.hpp"

#include "core/forms/settings_docs.hpp"
#include "media/export/encoder.hpp"
#include "media/export/progress.hpp"
#include "media/frame.hpp"
#include "media/preview/make_copy.hpp"
#include "media/probe.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace media {

namespace copies_detail {

namespace fs = std::filesystem;

constexpr std::string_view kPartSuffix = ".part.mp4";

// A finished copy ends in .mp4 as well, so the longer suffix is what tells the two apart. Trimming
// and moving skip partial files because an encoder may still be writing them.
bool is_partial_name(const fs::path& file) { return file.filename().native().ends_with(kPartSuffix); }

// Modification time in nanoseconds since 1970 and size, without following a link.
struct FileFacts {
    int64_t mtime_ns = 0;
    uint64_t size = 0;
    bool regular = false;
};

std::optional<FileFacts> file_facts(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
    FileFacts facts;
    facts.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + int64_t(st.st_mtim.tv_nsec);
    // Clamped before the cast, because a negative size would turn into a huge unsigned number and
    // upset the totals.
    facts.size = uint64_t(std::max<off_t>(st.st_size, 0));
    facts.regular = !S_ISDIR(st.st_mode);
    return facts;
}

// The copy files of a folder (directories never count); an unreadable folder gives none.
std::vector<fs::path> list_copy_files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return found;
    // The loop steps with increment(ec) because the ++ operator would throw when reading the
    // folder fails midway; what was found up to then is still returned.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (!is_preview_copy_file(p)) continue;
        std::error_code dir_ec;
        // This test follows links, so a link to a directory is left out as well.
        if (it->is_directory(dir_ec)) continue;
        found.push_back(p);
    }
    return found;
}

int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace copies_detail

namespace fs = std::filesystem;

StorageSettings::StorageSettings(fs::path folder, uint64_t limit, FreeSpace free_space)
    : size_limit(limit), folder_(std::move(folder)), free_space_(std::move(free_space)) {}

fs::path StorageSettings::folder() const {
    std::shared_lock guard(folder_lock_);
    return folder_;
}

void StorageSettings::set_folder(fs::path folder) {
    std::unique_lock guard(folder_lock_);
    folder_ = std::move(folder);
}

std::optional<uint64_t> StorageSettings::free_space(const fs::path& path) const {
    // A function given at construction replaces the disk query entirely. An empty answer means
    // unknown, and the worker then goes ahead with the copy.
    return free_space_ ? free_space_(path) : disk_free_bytes(path);
}

std::optional<uint64_t> disk_free_bytes(const fs::path& path) {
    // The folder may not exist yet: ask about the nearest folder that does.
    fs::path probe = path;
    // Climbs one parent at a time: for /a/b/c with only /a present, the third query answers. The
    // root is its own parent and ends the climb; a relative path ends at the empty path and gives
    // none. The depth cap bounds the loop whatever the path looks like.
    for (int depth = 0; depth < 256 && !probe.empty(); ++depth) {
        struct statvfs st {};
        // f_bavail counts the blocks open to ordinary users, in units of f_frsize, so space
        // reserved for root is not promised to a copy.
        if (::statvfs(probe.c_str(), &st) == 0) return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
        const fs::path parent = probe.parent_path();
        if (parent == probe) break;
        probe = parent;
    }
    return std::nullopt;
}

uint64_t fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Through unsigned char, because a plain char may be signed: a UTF-8 byte such as 0xC3
        // would otherwise be sign-extended and flip the upper 56 bits, giving other file names.
        h ^= uint64_t(static_cast<unsigned char>(c));
        h *= 0x100000001b3ULL;
    }
    return h;
}

fs::path preview_copy_path(const fs::path& folder, const fs::path& source) {
    uint64_t size = 0;
    int64_t seconds = 0;
    struct stat st {};
    // stat follows links, so a linked source is keyed by the size and time of the file it points
    // to. An edit of that file changes the key and with it the copy's name.
    if (::stat(source.c_str(), &st) == 0) {
        size = uint64_t(std::max<off_t>(st.st_size, 0));
        // A time before 1970 has no whole seconds since then: it counts as 0.
        seconds = st.st_mtim.tv_sec >= 0 ? int64_t(st.st_mtim.tv_sec) : 0;
    }
    // The path enters as written, so two spellings of one file get two names. For /v/a.mov with
    // 1000 bytes and time 1700000000 the key is /v/a.mov|1000|1700000000.
    const std::string key = fmt::format("{}|{}|{}", source.native(), size, seconds);
    return folder / fmt::format("{:016x}.mp4", fnv1a64(key));
}

// Adds up the finished copies, then deletes from the oldest until the total fits. With sizes 40,
// 30 and 50 from old to new and a limit of 80, the total of 120 drops to 80 after the first
// deletion and the loop stops. The kept file still counts towards the total, so the result can
// stay above the limit.
std::vector<fs::path> trim_preview_copies(const fs::path& folder, const fs::path& keep, uint64_t limit) {
    struct Entry {
        int64_t ticks;
        uint64_t size;
        fs::path path;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    for (const fs::path& p : copies_detail::list_copy_files(folder)) {
        if (copies_detail::is_partial_name(p)) continue;
        const auto facts = copies_detail::file_facts(p);
        if (!facts) continue;
        // Times are compared in steps of 100 ns; copies within the same step are ordered by size
        // and then path, which makes the order of deletion repeatable.
        entries.push_back({facts->mtime_ns / 100, facts->size, p});
        total += facts->size;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.ticks != b.ticks) return a.ticks < b.ticks;
        if (a.size != b.size) return a.size < b.size;
        return a.path < b.path;
    });
    std::vector<fs::path> deleted;
    for (const Entry& e : entries) {
        if (total <= limit) break;
        if (!keep.empty() && path_eq(e.path, keep)) continue;
        std::error_code ec;
        // A file that could not be removed stays in the total, so the next oldest is tried in its
        // place.
        if (fs::remove(e.path, ec) && !ec) {
            total -= std::min(total, e.size);
            deleted.push_back(e.path);
        }
    }
    return deleted;
}

uint64_t dir_size_bytes(const fs::path& folder) {
    uint64_t total = 0;
    for (const fs::path& p : copies_detail::list_copy_files(folder)) {
        if (const auto facts = copies_detail::file_facts(p)) total += facts->size;
    }
    return total;
}

void clean_old_preview_copies(const fs::path& folder, int64_t now) {
    for (const fs::path& p : copies_detail::list_copy_files(folder)) {
        const auto facts = copies_detail::file_facts(p);
        if (!facts) continue;
        const int64_t max_age = copies_detail::is_partial_name(p) ? 7200 : 2'592'000;
        const int64_t modified = facts->mtime_ns / 1'000'000'000;
        // A file dated in the future counts as new; it stays until the clock has passed its date
        // by the full age limit.
        const int64_t age = modified > now ? 0 : now - modified;
        if (age > max_age) {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
}

// Holds one entry per (source, force) pair. Since force is part of the pair, a plain request that
// was turned down does not block a later forced one. A changed source brings another copy path,
// which overwrites the old one here.
bool TakenJobs::insert(const fs::path& source, bool force, const fs::path& copy) {
    std::lock_guard guard(lock);
    for (Taken& t : pairs) {
        if (t.force != force || !path_eq(t.source, source)) continue;
        if (path_eq(t.copy, copy)) return false;
        t.copy = copy;
        return true;
    }
    pairs.push_back({source, force, copy});
    return true;
}

void TakenJobs::remove(const fs::path& source, bool force) {
    std::lock_guard guard(lock);
    std::erase_if(pairs, [&](const Taken& t) { return t.force == force && path_eq(t.source, source); });
}

// The check and the listing happen under the lock that cancel_all holds too, so a cancel falls
// either before, when the generation differs, or after, when the flag is in the list. A job taken
// at generation 3 that finds 4 here starts out cancelled.
std::shared_ptr<std::atomic<bool>> RunningCopies::add(uint64_t taken_in) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard guard(lock);
    // A cancel between taking the job and this point stops it too.
    if (generation.load() != taken_in) flag->store(true);
    flags.push_back(flag);
    return flag;
}

void RunningCopies::remove(const std::shared_ptr<std::atomic<bool>>& flag) {
    std::lock_guard guard(lock);
    std::erase(flags, flag);
}

void RunningCopies::cancel_all() {
    std::lock_guard guard(lock);
    generation.fetch_add(1);
    for (const auto& f : flags) f->store(true);
}

std::optional<fs::path> current_copy_for_source(const PreviewCopyMap& map, const fs::path& source) {
    auto copy = copy_for_source(map, source);
    if (!copy) return std::nullopt;
    // Only the file names are compared, so the result does not depend on the folder the copy lies
    // in. The name is worked out from the source's present size and time, which costs a stat on
    // each call that finds an entry.
    if (copy->filename() != preview_copy_path(copy->parent_path(), source).filename()) return std::nullopt;
    return copy;
}

void drop_missing_copies(PreviewCopyMap& map, const std::vector<fs::path>& gone) {
    std::unique_lock guard(map.lock);
    std::erase_if(map.ready, [&](const auto& entry) {
        for (const fs::path& g : gone) {
            if (path_eq(entry.second, g)) return true;
        }
        std::error_code ec;
        // An error while checking also reads as missing, so a copy that cannot be reached is
        // dropped and the source is played instead.
        return !fs::exists(entry.second, ec);
    });
}

namespace copies_detail {

void publish(PreviewCopyMap& map, const fs::path& source, const fs::path& copy) {
    std::unique_lock guard(map.lock);
    for (auto& [s, c] : map.ready) {
        if (path_eq(s, source)) {
            c = copy;
            return;
        }
    }
    map.ready.emplace_back(source, copy);
}

}  // namespace copies_detail

// Scales down, never up: 3840 × 2160 gives the factor 1080 / 3840 = 0.28125 and so 1080 × 607, the
// half pixel being cut off. A side of 0 divides to infinity, which leaves the factor as it was.
double estimated_preview_copy_bytes(const MediaInfo& info) {
    const uint32_t rate = preview_copy_rate(info.fps);
    double scale = 1.0;
    for (const double side : {double(info.width), double(info.height)}) {
        const double s = 1080.0 / side;
        if (!std::isnan(s)) scale = std::min(scale, s);
    }
    // Converting a double outside the range of uint32_t is undefined in C++, so the value is
    // clamped first.
    auto hold = [](double v) {
        if (std::isnan(v) || v <= 0) return uint32_t(0);
        return v >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : uint32_t(v);
    };
    const uint32_t w = hold(double(info.width) * scale);
    const uint32_t h = hold(double(info.height) * scale);
    // The factor 0.125 turns bits into bytes: 600 s at a default bitrate of 6,000,000 gives 600 ×
    // 6,000,000 × 2/3 × 0.125 = 300,000,000 bytes.
    return info.duration * double(default_video_bitrate(w, h, rate)) * 2.0 / 3.0 * 0.125;
}

void preview_copy_worker(PreviewCopyWorkerShare share, std::stop_token stop) {
    lower_thread_priority();
    auto done = [&](const fs::path& source, std::optional<int> failed) {
        return share.updates.send(PreviewCopyUpdate{source, 1.0, failed.has_value(), false, failed.value_or(0)});
    };
    if (!share.running) share.running = std::make_shared<RunningCopies>();
    while (true) {
        // The thread's stop request ends the wait even while some sender is kept; between jobs the
        // worker sleeps.
        auto received = share.jobs.recv(stop);
        if (share.stop->load() || !received) return;
        // Read before any slow work, so that a cancel arriving during the probing below is noticed
        // when the flag is added.
        const uint64_t taken_in = share.running->generation.load();
        PreviewCopyJob job = std::move(*received);
        // Read once per job, so the name, the space check and the trimming all refer to the same
        // folder even if the setting changes meanwhile.
        const fs::path folder = share.settings->folder();
        const fs::path copy = preview_copy_path(folder, job.source);
        if (!share.taken->insert(job.source, job.force, copy)) continue;
        std::error_code ec;
        if (!fs::exists(copy, ec)) {
            // A source turned down here sends no update and stays in the taken set, so repeating
            // the request does not examine the file again while it is unchanged.
            if (!job.force && !needs_preview_copy(job.source, share.settings->large_source_pixels.load(),
                                                  share.settings->medium_source_pixels.load()))
                continue;
            // A failed probe does not end the job; the encoder then tries the file and reports its
            // own error. The size bound holds for forced jobs too.
            if (auto info = probe_media(job.source)) {
                if (estimated_preview_copy_bytes(*info) > 2147483648.0) continue;
            }
            const auto free = share.settings->free_space(folder);
            if (free && *free < share.settings->min_free) {
                // The exchange lets just one of the workers see false, so the message goes out
                // once even when both run short together.
                if (share.settings->low_space_reported.exchange(true)) continue;
                if (!share.updates.send(PreviewCopyUpdate{job.source, -1.0, false, false})) return;
                continue;
            }
            fs::create_directories(folder, ec);
            const auto cancel = share.running->add(taken_in);
            // A stop that came before the flag was listed is not missed.
            if (share.stop->load()) cancel->store(true);
            (void)share.updates.send(PreviewCopyUpdate{job.source, 0.0, false, false});
            const CopyProgressSink sink{job.source, share.updates};
            auto made = make_preview_copy(job.source, copy, *cancel, sink);
            share.running->remove(cancel);
            if (share.stop->load()) return;
            // Both conditions are needed: a copy that was completed although a cancel came late is
            // kept and published like any other.
            if (!made && cancel->load()) {
                // Stopped on purpose: the same request may come again and is then taken afresh.
                share.taken->remove(job.source, job.force);
                if (!share.updates.send(PreviewCopyUpdate{job.source, 1.0, false, true})) return;
                continue;
            }
            if (!made) {
                std::fputs(
                    fmt::format("preview copy of {} failed: {}\n", job.source.string(), made.error().message()).c_str(),
                    stderr);
                if (!done(job.source, made.error().code)) return;
                continue;
            }
            // The new copy is passed as the one to keep, so it survives even when it alone exceeds
            // the limit.
            const auto trimmed = trim_preview_copies(folder, copy, share.settings->size_limit.load());
            if (!trimmed.empty()) drop_missing_copies(*share.ready, trimmed);
        } else {
            // A fresh time keeps a copy that is used again at the young end for the trimming.
            // Set by name: opening a FIFO put in the copy's place would wait for a reader.
            (void)::utimensat(AT_FDCWD, copy.c_str(), nullptr, 0);
        }
        // Published before the done update is sent, so whoever reacts to that update can already
        // find the copy in the map.
        copies_detail::publish(*share.ready, job.source, copy);
        if (!done(job.source, std::nullopt)) return;
    }
}

std::expected<std::unique_ptr<PreviewCopies>, std::string> start_preview_copy_workers(SharedStorageSettings settings) {
    std::unique_ptr<PreviewCopies> copies(new PreviewCopies());
    auto [job_tx, job_rx] = base::Channel<PreviewCopyJob>::unbounded();
    auto [update_tx, update_rx] = base::Channel<PreviewCopyUpdate>::unbounded();
    copies->jobs_ = std::move(job_tx);
    copies->waiting_ = job_rx;
    copies->updates_ = std::move(update_rx);
    copies->stop_ = std::make_shared<std::atomic<bool>>(false);
    copies->settings_ = std::move(settings);
    copies->taken_ = std::make_shared<TakenJobs>();
    copies->ready_ = std::make_shared<PreviewCopyMap>();
    copies->running_ = std::make_shared<RunningCopies>();

    const fs::path folder = copies->settings_->folder();
    // Runs before the threads start, so none of this manager's own copies can be in progress
    // during the clean-up and trimming.
    clean_old_preview_copies(folder, copies_detail::now_seconds());
    (void)trim_preview_copies(folder, {}, copies->settings_->size_limit.load());

    for (int i = 0; i < 2; ++i) {
        PreviewCopyWorkerShare share{job_rx,         update_tx,      copies->stop_,   copies->settings_,
                                     copies->taken_, copies->ready_, copies->running_};
        auto thread = base::spawn_named(
            fmt::format("preview-copies-{}", i),
            [share = std::move(share)](std::stop_token stop) mutable {
                preview_copy_worker(std::move(share), std::move(stop));
            },
            "start preview-copy thread");
        // Returning here destroys the half-built manager, whose destructor stops and joins a
        // worker that had already started.
        if (!thread) return std::unexpected(thread.error());
        copies->workers_.push_back(std::move(*thread));
    }
    return copies;
}

// The stop flag goes up before the running copies are cancelled, so a worker coming out of its
// encode sees it and returns instead of reporting a cancelled job. Every thread is asked to stop
// before the first join, which lets them wind down side by side.
PreviewCopies::~PreviewCopies() {
    if (stop_) stop_->store(true);
    if (running_) running_->cancel_all();
    jobs_.reset();
    waiting_.reset();
    updates_.reset();
    for (base::Thread& t : workers_) t.request_stop();
    for (base::Thread& t : workers_) {
        if (t.joinable()) t.join();
    }
}

size_t PreviewCopies::pending_deletion_count() const {
    std::lock_guard guard(pending_lock_);
    return pending_.size();
}

bool PreviewCopies::delete_or_defer(const fs::path& file) {
    std::error_code ec;
    if (fs::remove(file, ec) && !ec) return true;
    std::error_code exists_ec;
    // The link itself is looked at, not its target, so a dangling link still counts as present and
    // is kept for a retry.
    if (!fs::exists(fs::symlink_status(file, exists_ec))) return true;
    std::lock_guard guard(pending_lock_);
    for (const fs::path& p : pending_) {
        if (path_eq(p, file)) return false;
    }
    pending_.push_back(file);
    return false;
}

void PreviewCopies::prune_queue() {
    std::lock_guard guard(pending_lock_);
    if (pending_.empty()) return;
    std::vector<fs::path> in_use;
    {
        // The map lock is taken while pending_lock_ is held. Code that needs both must keep this
        // order, or two threads could block each other.
        std::shared_lock map_guard(ready_->lock);
        for (const auto& entry : ready_->ready) in_use.push_back(entry.second);
    }
    // A path in use again leaves the list without being deleted: a source copied anew after a
    // failed deletion can get the same file name, and that file is now wanted.
    std::erase_if(pending_, [&](const fs::path& p) {
        for (const fs::path& used : in_use) {
            if (path_eq(used, p)) return true;
        }
        std::error_code ec;
        if (fs::remove(p, ec) && !ec) return true;
        return !fs::exists(fs::symlink_status(p, ec));
    });
}

void PreviewCopies::reset() {
    {
        std::unique_lock guard(ready_->lock);
        ready_->ready.clear();
    }
    std::lock_guard guard(taken_->lock);
    taken_->pairs.clear();
}

std::pair<uint64_t, uint64_t> PreviewCopies::clear() {
    // The map is emptied first, so lookups stop handing out copies that are about to be deleted.
    reset();
    const std::string own = std::to_string(::getpid());
    uint64_t deleted = 0;
    uint64_t deferred = 0;
    for (const fs::path& p : copies_detail::list_copy_files(settings_->folder())) {
        if (copies_detail::is_partial_name(p)) {
            const std::string name = p.filename().native();
            const size_t dot = name.find('.');
            // The process id stands between the first dot and the next dash. In
            // abc.4242-1.part.mp4 the dot is at 3 and the dash at 8, so the four characters from 4
            // on, 4242, are compared.
            const size_t dash = dot == std::string::npos ? std::string::npos : name.find('-', dot + 1);
            // A partial file of this process is a copy being written now.
            if (dash != std::string::npos && name.compare(dot + 1, dash - dot - 1, own) == 0) continue;
        }
        // Read before the deletion, as there is nothing left to measure afterwards.
        const uint64_t size = copies_detail::file_facts(p).value_or(copies_detail::FileFacts{}).size;
        if (delete_or_defer(p)) {
            deleted += size;
        } else {
            ++deferred;
        }
    }
    return {deleted, deferred};
}

void PreviewCopies::forget_source(const fs::path& source) {
    std::optional<fs::path> copy;
    {
        // Held for this block only: delete_or_defer takes pending_lock_, and prune_queue nests the
        // two locks the other way round.
        std::unique_lock guard(ready_->lock);
        auto it = std::find_if(ready_->ready.begin(), ready_->ready.end(),
                               [&](const auto& entry) { return path_eq(entry.first, source); });
        if (it != ready_->ready.end()) {
            copy = it->second;
            ready_->ready.erase(it);
        }
    }
    // Without a map entry the name is worked out from the source as it is now, which also reaches
    // a copy left from an earlier run that was not requested in this one.
    if (!copy) copy = preview_copy_path(settings_->folder(), source);
    if (is_preview_copy_file(*copy)) (void)delete_or_defer(*copy);
    std::lock_guard guard(taken_->lock);
    std::erase_if(taken_->pairs, [&](const TakenJobs::Taken& t) { return path_eq(t.source, source); });
}

std::expected<void, std::string> PreviewCopies::move_folder(const fs::path& target) {
    const fs::path old = settings_->folder();
    if (path_eq(target, old)) return {};
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return std::unexpected(ec.message());
    {
        const fs::path probe = target / ".korvane-write-test";
        const int fd = core::open_plain_file_for_writing(probe, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()).message());
        const ssize_t wrote = ::write(fd, "x", 1);
        // errno is saved before close can overwrite it. A write of 0 bytes sets no errno, so it is
        // reported as an I/O error.
        const int write_err = wrote == 1 ? 0 : (wrote < 0 ? errno : EIO);
        // Some file systems report a failed write only at close, so its result counts as part of
        // the test.
        const int close_err = ::close(fd) == 0 ? 0 : errno;
        fs::remove(probe, ec);
        if (write_err != 0 || close_err != 0) {
            return std::unexpected(
                std::error_code(write_err != 0 ? write_err : close_err, std::generic_category()).message());
        }
    }
    for (const fs::path& p : copies_detail::list_copy_files(old)) {
        if (copies_detail::is_partial_name(p)) continue;
        const fs::path dest = target / p.filename();
        // A file already there under this name is left alone, and the old one stays where it is.
        if (fs::exists(fs::symlink_status(dest, ec))) continue;
        fs::rename(p, dest, ec);
        if (!ec) continue;
        // Across disks a rename fails: copy, and delete the old file only when the copy is whole.
        const auto facts = copies_detail::file_facts(p);
        std::error_code copy_ec;
        if (!fs::copy_file(p, dest, fs::copy_options::none, copy_ec) || copy_ec) continue;
        const auto copied = copies_detail::file_facts(dest);
        if (facts && copied && copied->size == facts->size) (void)delete_or_defer(p);
    }
    {
        std::unique_lock guard(ready_->lock);
        // Entries follow the files that arrived in the target; one whose file stayed behind keeps
        // its old path and still works. The pass after this removes entries with no file at either
        // place.
        for (auto& entry : ready_->ready) {
            const fs::path moved = target / entry.second.filename();
            if (fs::exists(moved, ec)) entry.second = moved;
        }
        std::erase_if(ready_->ready, [&](const auto& entry) { return !fs::exists(entry.second, ec); });
    }
    {
        std::lock_guard guard(taken_->lock);
        taken_->pairs.clear();
    }
    settings_->set_folder(target);
    // Removed only when empty, so partial files and copies that could not be moved keep the old
    // folder alive.
    if (fs::is_empty(old, ec) && !ec) fs::remove(old, ec);
    return {};
}

void PreviewCopies::drop_waiting_jobs() {
    while (waiting_.try_recv()) {}
}

void PreviewCopies::cancel_all() {
    // The queue is emptied first. The other way round, a worker freed by the cancel could take a
    // waiting job under the new generation and carry on with it.
    drop_waiting_jobs();
    running_->cancel_all();
}

void PreviewCopies::trim_to_limit() {
    // No copy is exempt here, so even the newest may go when the limit is small; the map is then
    // cleared of what was deleted.
    const auto trimmed = trim_preview_copies(settings_->folder(), {}, settings_->size_limit.load());
    if (!trimmed.empty()) drop_missing_copies(*ready_, trimmed);
}

}  // namespace media
