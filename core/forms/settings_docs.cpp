/*
 * Reads and writes the small settings documents, and holds the file routines beneath them. Reading
 * opens a file without blocking, accepts plain files up to a size limit, and either copies the
 * text or maps it, with a bus-error handler guarding the mappings through a fixed table of slots.
 * Writing fills a temporary file beside the target, flushes it and renames it into place. Each
 * document type has a reader driven by the position of a key in its key array, a writer, and a
 * loader that falls back to defaults when the file is missing or rejected.
 */
#include "core/forms/settings_docs.hpp"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <utility>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/file_errors.hpp"
#include "core/forms/doc_reader.hpp"

namespace core {

// Returns a descriptor the caller must close, or -1 with errno set. Anything but a regular file is
// refused with EINVAL.
int open_plain_file_for_writing(const std::filesystem::path& file, int flags, mode_t mode) {
    // O_TRUNC is held back until the file is known to be plain: truncating a device is never wanted.
    const int open_flags = (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    // O_NOFOLLOW makes a link in the last place fail with ELOOP, which the next step relies on.
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no reader.
    int fd = ::open(file.c_str(), open_flags, mode);
    // A link in the file's place is replaced by a file of our own, never written through: it may
    // point anywhere outside the folder.
    if (fd < 0 && errno == ELOOP && (flags & O_CREAT) != 0 && ::unlink(file.c_str()) == 0)
        fd = ::open(file.c_str(), open_flags | O_EXCL, mode);
    if (fd < 0) return -1;
    struct stat st {};
    // Asks the descriptor, not the path, so the answer is about the very file that was opened,
    // even if the name has been given to another since.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close(), which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // Emptying waits until the file is known to be regular. The error is saved first so that
    // closing cannot replace it.
    if ((flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    // Non-blocking mode was needed for the open alone; it is taken off again unless the caller
    // asked for it.
    if ((flags & O_NONBLOCK) == 0) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace settings_docs_detail {

// Returns N, one past the last position, for an unknown key: with 8 keys the answer 8 means not
// found.
template <std::size_t N>
std::size_t key_index(const std::array<std::string_view, N>& keys, std::string_view key) {
    std::size_t i = 0;
    while (i < N && keys[i] != key) ++i;
    return i;
}

}  // namespace settings_docs_detail

// ----- files -----

namespace settings_docs_detail {

// Carries the descriptor together with the status taken at opening. It has no destructor, so
// whoever holds it must close fd or pass it on.
struct OpenedForReading {
    int fd = -1;
    struct stat st {};
};

// On success the descriptor belongs to the caller; on failure it is already closed.
FormResult<OpenedForReading> open_for_reading(const std::filesystem::path& file, std::uint64_t max_bytes) {
    // Opened without blocking and checked before a byte is read: a FIFO, a device or a link to one
    // (/dev/zero) put where a document belongs would otherwise hang the reader or never end.
    OpenedForReading o;
    // Links are followed here, unlike when writing; fstat then judges the file the link leads to.
    o.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (o.fd < 0) return std::unexpected(fmt::format("Couldn't open {}.", file.string()));
    if (::fstat(o.fd, &o.st) != 0 || !S_ISREG(o.st.st_mode)) {
        ::close(o.fd);
        return std::unexpected(fmt::format("Couldn't open {}: it is not a plain file.", file.string()));
    }
    // The limit is inclusive: a file of exactly max_bytes passes.
    if (static_cast<std::uint64_t>(o.st.st_size) > max_bytes) {
        ::close(o.fd);
        return std::unexpected(fmt::format("Couldn't open {}: it is too large.", file.string()));
    }
    return o;
}

// Reads the opened file whole and closes it.
FormResult<std::string> read_opened(const OpenedForReading& o, const std::filesystem::path& file,
                                    std::uint64_t max_bytes) {
    const int fd = o.fd;
    // Read straight into the text (a large project is not copied through a buffer); what a file that
    // grew since, or a file that names no size, holds besides comes after in pieces.
    // On ordinary pages: a large page is cleared whole when first touched, and fresh ones often come
    // from memory the system must back anew, which made a large project's read several times slower.
    std::string out;
    bool failed = false;
    // Avoids filling the string with zeros before the read. The returned count becomes the length,
    // so a file that shrank since fstat gives a shorter text and no unwritten tail.
    out.resize_and_overwrite(static_cast<std::size_t>(o.st.st_size), [&](char* p, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::read(fd, p + got, n - got);
            // A signal may interrupt a read before any byte arrives; that is not an error, so it
            // is tried again.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                failed = r < 0;
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        return got;
    });
    if (failed) {
        ::close(fd);
        return std::unexpected(fmt::format("Couldn't read {}.", file.string()));
    }
    char buf[65536];
    // Runs even when the stated size was met, since a read returning 0 is what proves the end. A
    // file that reports size 0 yet has content is read entirely here.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::unexpected(fmt::format("Couldn't read {}.", file.string()));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // Tested after each piece, so the text can pass the limit by at most one buffer, 65536
        // bytes, before the read is given up.
        if (out.size() > max_bytes) {  // grew while read
            ::close(fd);
            return std::unexpected(fmt::format("Couldn't open {}: it is too large.", file.string()));
        }
    }
    ::close(fd);
    return out;
}

// The mappings a reader holds, for the bus-error handler: a page of one that is gone (the file cut
// short, or the disk failed) is replaced by zeros and the mapping marked, so the reader sees a damaged
// text and reads the file again instead of the program ending. Slots, not a list: the handler may
// take no lock.
struct MappedSlot {
    // Addresses from begin up to but not including end. A begin of 0 marks the slot as holding no
    // mapping, so it is written last when filling and first when clearing.
    std::atomic<std::uintptr_t> begin{0}, end{0};
    std::atomic<bool> lost{false};
};
constexpr int mapped_slots = 16;
std::array<MappedSlot, mapped_slots> mapped_pages;
// Says who owns a slot, apart from whether a mapping is entered in it: a slot is claimed before
// mmap is tried and given up after munmap.
std::atomic<bool> claimed_slots[mapped_slots];
// The action that was in force before ours, kept so that faults elsewhere can be handed on to it.
struct sigaction bus_before {};

// Runs on the thread that touched the bad page, in the middle of its read. It keeps to atomics and
// a few system calls, because that thread may hold any lock at this moment.
void on_bus_error(int sig, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappedSlot& slot : mapped_pages) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end) continue;
        // Rounds down to the start of the page: with 4096-byte pages 0x5123 becomes 0x5000.
        // MAP_FIXED needs an aligned address.
        const std::uintptr_t page = at & ~static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE) - 1);
        // Covers everything from the bad page to the end of the mapping, so the later pages do not
        // fault one by one. Earlier pages keep their content.
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        // Marked before returning, because the interrupted read then resumes over zeros;
        // still_as_taken() is how the reader learns of it.
        slot.lost.store(true, std::memory_order_release);
        return;
    }
    // Not a mapping of ours: as it would have gone without this handler.
    if ((bus_before.sa_flags & SA_SIGINFO) != 0 && bus_before.sa_sigaction != nullptr) {
        // Passes on the original signal details, which a handler of this form expects.
        bus_before.sa_sigaction(sig, info, context);
    } else if (bus_before.sa_handler != SIG_DFL && bus_before.sa_handler != SIG_IGN) {
        bus_before.sa_handler(sig);
    } else {
        ::signal(sig, SIG_DFL);  // the fault comes again on return and ends the program
    }
}

// Returns a slot number that the caller must give back, or -1 when the handler could not be
// installed or the slots are all in use. The caller then reads by copying instead.
int claim_mapped_slot() {
    static std::once_flag installed;
    static bool handler = false;
    // Installed once for the whole process. A second installation would store our own handler as
    // bus_before, and a foreign fault would then call itself without end.
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        // SA_SIGINFO delivers the faulting address the handler searches by. SA_ONSTACK uses a
        // thread's alternate signal stack where it has set one up.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        handler = ::sigaction(SIGBUS, &action, &bus_before) == 0;
    });
    if (!handler) return -1;
    for (int i = 0; i < mapped_slots; ++i) {
        // Declared anew for each slot, because a failed exchange overwrites it with true, and the
        // next exchange would then match a slot already in use.
        bool free = false;
        // The test and the claim are one atomic step, so two threads cannot get the same slot.
        if (claimed_slots[i].compare_exchange_strong(free, true)) return i;
    }
    return -1;
}

// Below this a copy costs less than setting up and taking down a mapping.
constexpr std::uint64_t map_from_bytes = 1u << 20;

}  // namespace settings_docs_detail

// The copying way to read a file; the result does not depend on the file afterwards.
FormResult<std::string> read_file_bytes(const std::filesystem::path& file, std::uint64_t max_bytes) {
    auto opened = settings_docs_detail::open_for_reading(file, max_bytes);
    if (!opened) return std::unexpected(std::move(opened.error()));
    return settings_docs_detail::read_opened(*opened, file, max_bytes);
}

// The mapping, descriptor and slot number are what release() acts on, so they are taken out of the
// source; its destructor then has nothing to free. Sizes and times are merely copied.
FileText::FileText(FileText&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      map_(std::exchange(other.map_, nullptr)),
      size_(other.size_),
      mapped_size_(other.mapped_size_),
      fd_(std::exchange(other.fd_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      modified_ns_(other.modified_ns_),
      changed_ns_(other.changed_ns_) {}

FileText& FileText::operator=(FileText&& other) noexcept {
    // Moving an object onto itself must do nothing, as release() would drop the text it is about
    // to keep.
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        map_ = std::exchange(other.map_, nullptr);
        size_ = other.size_;
        mapped_size_ = other.mapped_size_;
        fd_ = std::exchange(other.fd_, -1);
        slot_ = std::exchange(other.slot_, -1);
        modified_ns_ = other.modified_ns_;
        changed_ns_ = other.changed_ns_;
    }
    return *this;
}

FileText::~FileText() { release(); }

// Gives up the table entry, the mapping, the claim and the descriptor, in that order. A text held
// as a copy has none of these, and a second call finds nothing to do.
void FileText::release() noexcept {
    using namespace settings_docs_detail;
    if (slot_ >= 0) {
        // The range leaves the table before the pages are unmapped. Otherwise the handler could
        // match a fault in memory the system has since given to something else and lay zeros over
        // it.
        mapped_pages[slot_].begin.store(0, std::memory_order_release);
        mapped_pages[slot_].end.store(0, std::memory_order_release);
        mapped_pages[slot_].lost.store(false, std::memory_order_release);
    }
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), mapped_size_);
    // The claim goes last, so another thread cannot enter its mapping while this one is still
    // being cleared.
    if (slot_ >= 0) claimed_slots[slot_].store(false, std::memory_order_release);
    if (fd_ >= 0) ::close(fd_);
    map_ = nullptr;
    fd_ = slot_ = -1;
}

namespace {
// One number in place of two fields, so times compare with a single test: 2 seconds and 5
// nanoseconds give 2000000005.
std::int64_t settings_docs_ns(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

bool FileText::still_as_taken() const {
    // A copied text cannot change behind the reader's back, so there is nothing to check.
    if (map_ == nullptr) return true;
    // Comes before the comparison with the file: once pages have been replaced by zeros the text
    // is damaged, even if size and times still agree.
    if (settings_docs_detail::mapped_pages[slot_].lost.load(std::memory_order_acquire)) return false;
    struct stat st {};
    // The change time cannot be set back by another program: equal times and size are the same content.
    return ::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size_ &&
           settings_docs_ns(st.st_mtim) == modified_ns_ && settings_docs_ns(st.st_ctim) == changed_ns_;
}

// Gives a mapped text for a large file when allowed, otherwise a copy. A mapped text can change
// while it is read, so after using it the caller should ask still_as_taken() and read again if the
// answer is no.
FormResult<FileText> read_file_text(const std::filesystem::path& file, std::uint64_t max_bytes, bool map) {
    using namespace settings_docs_detail;
    auto opened = open_for_reading(file, max_bytes);
    if (!opened) return std::unexpected(std::move(opened.error()));
    const auto size = static_cast<std::uint64_t>(opened->st.st_size);
    // Mapping is tried from 1 MiB (1048576 bytes) upward. A slot of -1, for whatever reason, leads
    // to the copy below.
    const int slot = map && size >= map_from_bytes ? claim_mapped_slot() : -1;
    if (slot >= 0) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: 1050000 bytes with 4096-byte pages give 257 pages, 1052672
        // bytes. The handler and munmap work with this length, while size_ keeps the true one.
        const std::size_t length = (static_cast<std::size_t>(size) + page - 1) / page * page;
        // Filled in at once: a fault on each page as the reader first meets it costs more than the read.
        void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, opened->fd, 0);
        if (at != MAP_FAILED) {
            FileText text;
            text.map_ = static_cast<const char*>(at);
            text.size_ = static_cast<std::size_t>(size);
            text.mapped_size_ = length;
            // The descriptor now belongs to the text and stays open, because still_as_taken() asks
            // it for the current size and times.
            text.fd_ = opened->fd;
            text.slot_ = slot;
            text.modified_ns_ = settings_docs_ns(opened->st.st_mtim);
            text.changed_ns_ = settings_docs_ns(opened->st.st_ctim);
            mapped_pages[slot].lost.store(false, std::memory_order_release);
            mapped_pages[slot].end.store(reinterpret_cast<std::uintptr_t>(at) + length, std::memory_order_release);
            // Written last with release order: a handler that sees this begin also sees the
            // matching end and a cleared mark.
            mapped_pages[slot].begin.store(reinterpret_cast<std::uintptr_t>(at), std::memory_order_release);
            return text;
        }
        // Mapping was refused, so the slot goes back to the pool. The descriptor is still open and
        // serves the copy instead.
        claimed_slots[slot].store(false, std::memory_order_release);
    }
    auto bytes = read_opened(*opened, file, max_bytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return FileText(std::move(*bytes));
}

namespace settings_docs_detail {

// Writes, flushes, closes and renames; then flushes the folder. The temp file is gone on failure.
std::error_code replace_file(const std::filesystem::path& file, const std::filesystem::path& temp,
                             std::string_view bytes, int open_flags, mode_t mode = 0644,
                             const BeforeReplace& before = {}) {
    // open_flags decides what happens to an existing temp file: O_EXCL refuses it, O_TRUNC empties
    // and reuses it. The target itself is not touched until the rename.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | open_flags, mode);
    if (fd < 0) return {errno, std::generic_category()};
    // The umask only narrows the mode given to open(); a private file's mode is made exact.
    if (mode != 0644) (void)::fchmod(fd, mode);
    // Takes the error number as a value, so removing the temp file cannot disturb it. The
    // descriptor must be closed before this is called.
    auto fail = [&](int err) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return std::error_code(err, std::generic_category());
    };
    std::size_t done = 0;
    // One write may take just part of the bytes; done moves on by what was accepted and the rest
    // is offered again.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The content must reach the disk before the rename. Otherwise a power cut could leave the
    // final name on an empty or partial file.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    // Closing can still report a failed write, so it counts as part of writing.
    if (::close(fd) != 0) return fail(errno);
    // The hook sees the finished, closed temp file while the target still has its old content. An
    // error from it removes the temp file and leaves the target as it was.
    if (before) {
        if (const std::error_code refused = before(temp)) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return refused;
        }
    }
    // Rename swaps the name in one step, so another reader finds either the old document or the
    // new one, not a mixture.
    if (std::rename(temp.c_str(), file.c_str()) != 0) return fail(errno);
    // The rename lives in the folder's own blocks: without this a power cut may bring the old name back.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The new content is already under its final name here, so an error from now on means the
    // replacement may not survive a power cut, not that the old file remains.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {errno, std::generic_category()};
    const int synced = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    // EINVAL is what a file system answers when it cannot flush a folder, so it is let pass.
    if (synced != 0 && err != EINVAL) return {err, std::generic_category()};
    return {};
}

}  // namespace settings_docs_detail

namespace {
// Puts the temp file in the target's own folder, because a rename cannot cross file systems. For
// "brand.json" and a random 42 the name is ".brand.json.0000002a.tmp"; the random part keeps two
// writers apart, and O_EXCL makes a clash fail rather than share a file.
FormResult<void> write_through_fresh_temp(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                                          const BeforeReplace& before = {}) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::random_device rd;
    const std::filesystem::path temp =
        folder / fmt::format(".{}.{:08x}.tmp", file.filename().string(), static_cast<unsigned>(rd()));
    if (const auto ec = settings_docs_detail::replace_file(file, temp, bytes, O_EXCL, mode, before))
        return std::unexpected(
            fmt::format("Couldn't write {}: {}.", file.string(), base::write_error_words(ec.value())));
    return {};
}
}  // namespace

FormResult<void> write_file_safely(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                                   const BeforeReplace& before) {
    return write_through_fresh_temp(file, bytes, mode, before);
}

FormResult<void> write_private_file_safely(const std::filesystem::path& file, std::string_view bytes) {
    // 0600 lets the owner alone read and write. The mode is on the temp file before any byte is
    // written, so the content is not exposed in between.
    return write_through_fresh_temp(file, bytes, 0600);
}

// The caller names the temp file, so it must lie on the target's file system and not be used by
// two writers at once. One left by an earlier run is emptied and reused.
std::error_code replace_file_through(const std::filesystem::path& file, const std::filesystem::path& temp,
                                     std::string_view bytes, const BeforeReplace& before) {
    return settings_docs_detail::replace_file(file, temp, bytes, O_TRUNC, 0644, before);
}

// ----- support.json -----

std::size_t Memory::field_index(std::string_view key) { return settings_docs_detail::key_index(keys, key); }

// No key is required: those left out keep the defaults of Memory, so documents with fewer keys
// still load.
FormResult<Memory> Memory::from_json(JsonReader& r) {
    Memory m;
    auto read = doc_read_record(r, "struct Memory", keys, 0, "struct Memory with 8 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(m.last_check, r.read_u64());
                                    case 1: return doc_set(m.skip_version, r.read_string());
                                    case 2: return doc_set(m.crash_handled, r.read_string());
                                    case 3: return doc_set(m.exports, r.read_u32());
                                    case 4: return doc_set(m.review_done, r.read_bool());
                                    case 5: return doc_set(m.review_asked, r.read_bool());
                                    case 6: return doc_set(m.first_seen, r.read_u64());
                                    default: return doc_set(m.rate_link_shown, r.read_bool());
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return m;
}

FormResult<Memory> memory_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return Memory::from_json(r); });
}

// Never fails: a missing, oversized or rejected file starts over with default values.
Memory Memory::load(const std::filesystem::path& file) {
    auto bytes = read_file_bytes(file);
    if (!bytes) return Memory{};
    auto m = memory_from_json(*bytes);
    return m ? *m : Memory{};
}

JsonValue Memory::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_u64(o, "last_check", last_check);
    json_value_entry_string(o, "skip_version", skip_version);
    json_value_entry_string(o, "crash_handled", crash_handled);
    json_value_field_u64(o, "exports", exports);
    json_value_field_bool(o, "review_done", review_done);
    json_value_field_bool(o, "review_asked", review_asked);
    json_value_field_u64(o, "first_seen", first_seen);
    json_value_field_bool(o, "rate_link_shown", rate_link_shown);
    return JsonValue(std::move(o));
}

// ----- brand.json -----

FormResult<LogoSize> logo_size_from_json(JsonReader& r) { return doc_enum<LogoSize>(r, logo_size_names); }

std::size_t BrandKit::field_index(std::string_view key) { return settings_docs_detail::key_index(keys, key); }

// Begins with a plain BrandKit, not startup(), so the font set there applies when the file is
// missing or rejected, not when its "font" key is left out.
FormResult<BrandKit> BrandKit::from_json(JsonReader& r) {
    BrandKit k;
    auto read = doc_read_record(r, "struct BrandKit", keys, 0, "struct BrandKit with 9 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(k.logo, doc_opt_text(r));
                                    case 1: return doc_set(k.name, r.read_string());
                                    case 2: return doc_set(k.font, r.read_string());
                                    case 3: return doc_set(k.colors, doc_text_list(r));
                                    case 4: return doc_set(k.intro, doc_opt_text(r));
                                    case 5: return doc_set(k.outro, doc_opt_text(r));
                                    case 6: return doc_set(k.logo_corner, logo_corner_from_json(r));
                                    case 7: return doc_set(k.logo_size, logo_size_from_json(r));
                                    default: return doc_set(k.logo_opacity, doc_f32(r));
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return k;
}

FormResult<BrandKit> brand_kit_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return BrandKit::from_json(r); });
}

BrandKit BrandKit::startup() {
    BrandKit k;
    k.font = "inter-black";
    return k;
}

BrandKit BrandKit::load(const std::filesystem::path& file) {
    auto bytes = read_file_bytes(file);
    if (!bytes) return startup();
    auto k = brand_kit_from_json(*bytes);
    return k ? std::move(*k) : startup();
}

// Corner, size and opacity of the logo are not considered, since they say nothing without a logo.
bool BrandKit::is_empty() const {
    if (logo || intro || outro) return false;
    // White space is the ASCII blanks the name field can hold.
    if (name.find_first_not_of(" \t\n\r\f\v") != std::string::npos) return false;
    // Looks at the first three colours; one in a later slot does not make the kit count as filled.
    for (std::size_t i = 0; i < colors.size() && i < 3; ++i)
        if (!colors[i].empty()) return false;
    // The font that startup() sets counts as no choice, so a fresh kit is empty.
    return font.empty() || font == "inter-black";
}

// Grows the list with empty entries up to the slot, then drops empty ones from the end. Clearing
// slot 2 of {"x", "", "y"} leaves {"x"}, while an empty entry between two colours stays, so that
// slot numbers hold.
void BrandKit::set_color(std::size_t slot, std::optional<std::string> colour) {
    if (colors.size() <= slot) colors.resize(slot + 1);
    colors[slot] = colour ? std::move(*colour) : std::string();
    while (!colors.empty() && colors.back().empty()) colors.pop_back();
}

JsonValue BrandKit::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_opt_str(o, "logo", logo);
    json_value_entry_string(o, "name", name);
    json_value_entry_string(o, "font", font);
    json_value_field_str_list(o, "colors", colors);
    json_value_field_opt_str(o, "intro", intro);
    json_value_field_opt_str(o, "outro", outro);
    json_value_entry_string(o, "logoCorner", logo_corner_name(logo_corner));
    json_value_entry_string(o, "logoSize", logo_size_name(logo_size));
    // The shortest decimal that reads back as the same single-precision value ("0.3", not the
    // exact widening 0.30000001192092896); not finite: null.
    if (std::isfinite(logo_opacity)) {
        std::array<char, 32> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), logo_opacity);
        // Goes through text: the float 0.3 is written as "0.3" and read back as the double 0.3.
        // The temporary string supplies the terminator strtod needs, which to_chars does not
        // write.
        o.set("logoOpacity", JsonValue(std::strtod(std::string(digits.data(), written.ptr).c_str(), nullptr)));
    } else {
        o.set("logoOpacity", JsonValue());
    }
    return JsonValue(std::move(o));
}

FormResult<void> BrandKit::save(const std::filesystem::path& file) const {
    return write_file_safely(file, json_to_string(to_value()));
}

// ----- ai.json -----

FormResult<AiProvider> ai_provider_from_json(JsonReader& r) { return doc_enum<AiProvider>(r, ai_provider_names); }

// Null means no provider is chosen. It must be tried first, because the enum reader expects a
// name; a name it does not know is an error, not an empty choice.
FormResult<std::optional<AiProvider>> optional_ai_provider_from_json(JsonReader& r) {
    if (r.take_null()) return std::optional<AiProvider>();
    auto p = ai_provider_from_json(r);
    if (!p) return std::unexpected(std::move(p.error()));
    return std::optional<AiProvider>(*p);
}

FormResult<AiSettings> AiSettings::from_json(JsonReader& r) {
    AiSettings s;
    // Both values are required in the array form; in the object form both may be left out.
    const FormRequired required = r.peek() == JsonToken::array ? 0b11 : 0;
    // In 0b11 bit 0 stands for "provider" and bit 1 for "model".
    auto read = doc_read_record(r, "struct AiSettings", keys, required, "struct AiSettings with 2 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    if (i == 0) return doc_set(s.provider, optional_ai_provider_from_json(r));
                                    return doc_set(s.model, optional_text_from_json_bytes(r));
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return s;
}

FormResult<std::optional<std::string>> optional_text_from_json_bytes(JsonReader& r) { return doc_opt_text(r); }

JsonValue AiSettings::to_value() const {
    JsonObject o;
    // An unset provider is written as null instead of being left out, so both keys are present in
    // the document.
    o.set("provider", provider ? JsonValue(ai_provider_name(*provider)) : JsonValue());
    json_value_field_opt_str(o, "model", model);
    return JsonValue(std::move(o));
}

FormResult<AiSettings> ai_settings_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return AiSettings::from_json(r); });
}

// The caller cannot tell whether settings were missing or rejected; both give AiSettings{}.
AiSettings read_ai_settings(const std::filesystem::path& folder) {
    auto bytes = read_file_bytes(folder / "ai.json");
    if (!bytes) return AiSettings{};
    auto s = ai_settings_from_json(*bytes);
    return s ? std::move(*s) : AiSettings{};
}

// ----- recording.json -----

FormResult<RecordWith> RecordWith::from_json(JsonReader& r) {
    RecordWith w;
    // 0b0011 makes "mic" and "system" required, while "cursor_fx" and "hide_app" may be missing
    // and keep their defaults.
    auto read = doc_read_record(r, "struct RecordWith", keys, 0b0011, "struct RecordWith with 4 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    // Picks the flag by key position, with 3 falling to the last
                                    // choice, so one read serves the four fields.
                                    bool& flag = i == 0 ? w.mic : i == 1 ? w.system : i == 2 ? w.cursor_fx : w.hide_app;
                                    return doc_set(flag, r.read_bool());
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return w;
}

JsonValue RecordWith::to_value() const {
    JsonObject o;
    json_value_field_bool(o, "mic", mic);
    json_value_field_bool(o, "system", system);
    json_value_field_bool(o, "cursor_fx", cursor_fx);
    json_value_field_bool(o, "hide_app", hide_app);
    return JsonValue(std::move(o));
}

FormResult<RecordWith> record_with_from_json(std::string_view bytes) {
    return doc_read_whole(bytes, [](JsonReader& r) { return RecordWith::from_json(r); });
}

RecordWith read_record_with(const std::filesystem::path& folder) {
    auto bytes = read_file_bytes(folder / "recording.json");
    if (!bytes) return RecordWith{};
    auto w = record_with_from_json(*bytes);
    return w ? *w : RecordWith{};
}

// Builds the text by hand, with the keys in the order to_value uses and no spaces. Fixed keys and
// true or false need no escaping.
std::string record_with_text(const RecordWith& with) {
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string("{\"mic\":") + flag(with.mic) + ",\"system\":" + flag(with.system) +
           ",\"cursor_fx\":" + flag(with.cursor_fx) + ",\"hide_app\":" + flag(with.hide_app) + "}";
}

void save_record_with(const std::filesystem::path& folder, const RecordWith& with) {
    std::error_code ec;
    // An error here is not acted on: if the folder could not be made, the write below fails as
    // well. That result is dropped too, so a choice that cannot be saved does not interrupt the
    // caller.
    std::filesystem::create_directories(folder, ec);
    (void)write_file_safely(folder / "recording.json", record_with_text(with));
}

}  // namespace core
