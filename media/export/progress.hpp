#pragma once
// The progress sink of an export run and the small helpers every export thread shares.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <system_error>
#include <functional>

namespace media {

// Passes a fraction on only when it reaches 1 or grows by at least 0.01 over the last one passed.
class ExportProgress {
public:
    ExportProgress() = default;
    // `sink` receives each passed fraction; `last` is the caller's starting value (0 for the export
    // panel, -1 for the recording).
    ExportProgress(std::function<void(double)> sink, double last) : sink_(std::move(sink)), last_(last) {}

    void report(double fraction) {
        if (fraction >= 1.0 || fraction >= last_ + 0.01) {
            last_ = fraction;
            if (sink_) sink_(fraction);
        }
    }
    void finish() {
        last_ = 1.0;
        if (sink_) sink_(1.0);
    }
    [[nodiscard]] double last() const { return last_; }

private:
    std::function<void(double)> sink_;
    double last_ = 0.0;
};

// The temporary name a file is written under: "<stem>.part<.ext>" in the same folder.
[[nodiscard]] std::filesystem::path part_file_path(const std::filesystem::path& path);

// The temporary file of one export, beside its target and held for the export's whole life: two
// exports to one target never share one. It is "<stem>.part<.ext>" unless another export holds that
// name, then "<stem>.part-2<.ext>" and so on. A file left there by an export that was killed is
// taken over. The hold is an advisory lock the system drops when the process ends.
class PartFile {
public:
    // Claims a name and creates (or takes over and empties) its file; the error is the system's.
    [[nodiscard]] static std::expected<PartFile, std::error_code> claim(const std::filesystem::path& target);
    PartFile(PartFile&& other) noexcept;
    PartFile& operator=(PartFile&& other) noexcept;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Moves the finished file onto the target through `place` (none: a rename, replacing what is there).
    [[nodiscard]] std::error_code move_to(
        const std::filesystem::path& target,
        const std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>& place = {});
    // Deletes the file; nothing when it was moved already.
    void remove();

private:
    PartFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::filesystem::path path_;
    int fd_ = -1;
    bool moved_ = false;
};

// Whether an export that runs now is writing `target`: one of its temporary names is held.
[[nodiscard]] bool part_file_held(const std::filesystem::path& target);

// Lowers the calling thread's scheduling priority (nice +10); failures are ignored.
void lower_thread_priority();
// The same for a pool thread that also serves other work: remembers the old value so that
// restore_thread_priority can put it back when the thread leaves. Where the system would refuse to
// put it back (no CAP_SYS_NICE, RLIMIT_NICE too low) the thread is left as it is.
void lower_pool_thread_priority();
// Whether the calling thread may set its nice value down to `nice` (CAP_SYS_NICE, or RLIMIT_NICE
// reaching 20 - nice): what a raise above normal, or putting a lowered thread back, needs.
[[nodiscard]] bool may_lower_nice_to(int nice);
void restore_thread_priority();

}  // namespace media
