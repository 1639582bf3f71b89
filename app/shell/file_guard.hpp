#pragma once
// Writing over a person's file only while it is still what the editor last read or wrote there: the
// project file, the project's copy in the store, an export's target and the settings files. Another
// program's change (a sync tool, a text editor, a second export) is never replaced unasked; the
// writer learns which file changed and the window asks the person. Any thread.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {

using ContentDigest = std::array<unsigned char, 32>;  // SHA-256

// A file as the editor last saw it: where it lies on the disk, its size and times, and a digest of the
// content when the editor had that content in hand. The change time cannot be set by another program,
// so an equal identity is the same file; a file whose identity moved but whose content has the digest
// (a link added to it, the same bytes written again) is still the same file.
struct SeenFile {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    std::optional<ContentDigest> digest;
    friend bool operator==(const SeenFile&, const SeenFile&) = default;
};

[[nodiscard]] ContentDigest content_digest(std::string_view content);
// A content's digest worked out when it is first asked for, by whichever thread asks first (the others
// wait for it). An open notes the files it read with one, so working it out waits until after the
// first picture, or until a save needs it sooner.
using LaterDigest = std::shared_future<ContentDigest>;
// The file as it is now, without its content's digest (a missing file, or anything that is no plain
// file, counts as none).
[[nodiscard]] SeenFile file_as_seen(const std::filesystem::path& file);
// The file as it is now, known to hold `content` (just read from it or written to it); `digest`, when
// given, is that content's, worked out already.
[[nodiscard]] SeenFile content_as_seen(const std::filesystem::path& file, std::string_view content,
                                       const std::optional<ContentDigest>& digest = std::nullopt);
// The same without the digest, for a content of `size` bytes whose digest comes later.
[[nodiscard]] SeenFile content_place_as_seen(const std::filesystem::path& file, std::uint64_t size);
// The file as it is now with its content's digest, read from it (none when it cannot be read).
[[nodiscard]] SeenFile file_as_read(const std::filesystem::path& file);
// Whether `file` is still the file `known` describes. A file that is gone holds nobody's work and
// counts as unchanged; one that appeared where none was known does not.
[[nodiscard]] bool still_as_known(const std::filesystem::path& file, const SeenFile& known);

// What one writer (a window and the writes it sends beside it) knows of the files it writes over.
class KnownFiles {
public:
    void note(const std::filesystem::path& file, SeenFile stamp);
    // `stamp` with the digest `later` gives, when it has none of its own.
    void note(const std::filesystem::path& file, SeenFile stamp, LaterDigest later);
    void forget(const std::filesystem::path& file);
    // With its digest: one still to come is waited for.
    [[nodiscard]] std::optional<SeenFile> find(const std::filesystem::path& file) const;
    // Works out every digest still to come, so no later check waits for one.
    void settle() const;
    // Whether the writer may go over `file`: it knows nothing of it (it never read it, and the person
    // chose it), or the file is still as known.
    [[nodiscard]] bool may_write(const std::filesystem::path& file) const;

private:
    struct Known {
        SeenFile seen;
        LaterDigest later;  // when seen has no digest yet
    };
    mutable std::mutex m_;
    std::map<std::string, Known, std::less<>> files_;
};

// The files of `files` another program changed since `known` saw them, in the order given.
[[nodiscard]] std::vector<std::filesystem::path> changed_files(const KnownFiles& known,
                                                               const std::vector<std::filesystem::path>& files);

// The error a guarded write gives when the file is not the one it knew: nothing was written.
[[nodiscard]] std::error_code changed_elsewhere();

// For a write through a temp file (core::BeforeReplace): refuses with changed_elsewhere() when `file`
// is no longer as `known` has it, just before the rename.
[[nodiscard]] std::error_code refuse_if_changed(const KnownFiles& known, const std::filesystem::path& file);

// Writes `bytes` over `file` safely (core::write_file_safely) only while the file is still as `known`
// has it (or it knows nothing of it); it then knows the new file. changed_elsewhere() when the file
// was not, and nothing was written; the system's error otherwise.
// `failure`, when given, receives the sentence of a system error.
[[nodiscard]] std::error_code write_if_unchanged(KnownFiles& known, const std::filesystem::path& file,
                                                 std::string_view bytes, std::string* failure = nullptr);

// Moves a finished file onto `target` only while the target is still as `known` describes it, under
// a lock on the folder that every writer of this program takes, so two writers never both find the
// target unchanged and both replace it. A target known to be absent is never replaced (the move
// fails with changed_elsewhere() if one has appeared). The system's error otherwise.
[[nodiscard]] std::error_code move_if_unchanged(const std::filesystem::path& from, const std::filesystem::path& target,
                                                const SeenFile& known);
// Moves `from` to the first free name of `copy_names(n)`, n = 1, 2, ...; the name taken.
[[nodiscard]] std::expected<std::filesystem::path, std::error_code> move_to_free_name(
    const std::filesystem::path& from, const std::function<std::filesystem::path(unsigned)>& copy_names);

// "<stem> copy<.ext>" beside `file`, then "<stem> copy 2<.ext>" and on: where a person's version is
// kept beside a file another program changed.
[[nodiscard]] std::filesystem::path copy_name(const std::filesystem::path& file, unsigned n);

// ----- settings files -----
// The person's settings files (storage.json, captions.json, brand.json and the others in the data
// folder) are one writer's for the whole program: read once or now and then, written after a change.

// What the program last read or wrote of each settings file.
[[nodiscard]] KnownFiles& settings_files();
// The text of a settings file, noted as read (a missing one is noted as absent, so one another program
// makes later is not written over); none when it is missing, unreadable or over `limit` bytes.
[[nodiscard]] std::optional<std::string> read_settings_text(const std::filesystem::path& file,
                                                            std::uint64_t limit = 64u << 20);
// A settings write refused because another program changed the file since: the text this program meant
// to write waits for the person's choice (use theirs, or replace theirs with it).
struct HeldSettingsFile {
    std::filesystem::path file;
    std::string mine;
    friend bool operator==(const HeldSettingsFile&, const HeldSettingsFile&) = default;
};
void hold_settings_file(const std::filesystem::path& file, std::string mine);
// The held files in `folder`, oldest first.
[[nodiscard]] std::vector<HeldSettingsFile> held_settings_files(const std::filesystem::path& folder);
// "Replace theirs with mine": the held text goes over whatever is there now.
[[nodiscard]] std::expected<void, std::string> replace_held_settings_file(const std::filesystem::path& file);
// "Use theirs": the held text goes; the reader that reads the file again notes it as read.
void drop_held_settings_file(const std::filesystem::path& file);
// The sentence of a held settings file: `{}` its name.
inline constexpr std::string_view settings_file_changed_text =
    "Another program changed {} after Korvane read it, so the settings changed here aren't saved yet.";

}  // namespace app
