/*
 * Saves a project as one JSON text to two places, its copy in the store and the file the person
 * chose, and keeps earlier versions beside them. A save makes the text, takes the store's lock,
 * drops out if its ticket is old, checks both files for another program's change, then writes the
 * store copy and after it the project file. Each write goes through a temp file and is checked
 * again just before the rename. KnownFiles is optional throughout: without it nothing is checked
 * or noted.
 */
#include "app/shell/project_files.hpp"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "app/shell/store_files.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/project_caps.hpp"

namespace app {

namespace project_files_detail {

// The message joins the paths with ", ", while the list itself travels in the error so a caller
// needn't parse the text.
StoreError changed_error(std::vector<std::filesystem::path> files) {
    std::string names;
    for (const auto& f : files) names += (names.empty() ? "" : ", ") + f.string();
    return StoreError{StoreErrorKind::Changed, names + ": changed by another program since it was read or written here",
                      std::move(files)};
}

// Asked just before a write's rename: the file must still be as `known` has it.
core::BeforeReplace guard_of(KnownFiles* known, const std::filesystem::path& file) {
    // An empty guard lets the write go ahead unchecked. Otherwise the guard holds the bare
    // pointer, so `known` must outlive the returned function.
    if (!known) return {};
    return [known, file](const std::filesystem::path&) { return refuse_if_changed(*known, file); };
}

StoreResult<void> replace(const std::filesystem::path& file, const std::filesystem::path& temp, std::string_view bytes,
                          KnownFiles* known) {
    if (const auto ec = core::replace_file_through(file, temp, bytes, guard_of(known, file))) {
        // The guard's refusal is sorted out first, because the lines below read the error's value
        // as an errno.
        if (ec == changed_elsewhere()) return std::unexpected(changed_error({file}));
        const StoreErrorKind kind = ec.value() == ENOENT ? StoreErrorKind::NotFound : StoreErrorKind::Io;
        return std::unexpected(
            StoreError{kind, fmt::format("Couldn't write {}: {}", file.string(), std::strerror(ec.value()))});
    }
    return {};
}

StoreResult<void> write_file_of(const core::Project& project, const std::string& text, KnownFiles* known,
                                const std::optional<ContentDigest>& digest) {
    // A project that was never given a file of its own has nothing to write here, and that counts
    // as success.
    const auto file = project_file_of(project);
    if (!file) return {};
    auto written = replace(*file, project_file_temp_path(*file), text, known);
    // Noted only after a successful write. Without this the next save would take our own new file
    // for another program's change.
    if (written && known) known->note(*file, content_as_seen(*file, text, digest));
    return written;
}

// `file` kept as `kept`, when there is such a file: a second name for it (a save puts a new file in
// its place and leaves this one alone), or a copy where the drive has no second names.
std::optional<StoreError> keep_as_it_is(const std::filesystem::path& file, const std::filesystem::path& kept) {
    std::error_code ec;
    // An empty result means success, so a file that doesn't exist yet is simply nothing to keep.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto failed = [&](int err) {
        return StoreError{StoreErrorKind::Io,
                          fmt::format("Couldn't keep {} as it was: {}", file.string(), std::strerror(err))};
    };
    // The link is made under a passing name and then renamed over `kept`, because link() fails
    // when its target name exists, while rename() replaces an older kept file in one step. A
    // leftover of the passing name is removed first for the same reason.
    std::filesystem::path linking = kept;
    linking += ".keeping";
    std::filesystem::remove(linking, ec);
    if (::link(file.c_str(), linking.c_str()) == 0) {
        if (::rename(linking.c_str(), kept.c_str()) == 0) return std::nullopt;
        // Saved before the clean-up below, which may change errno.
        const int err = errno;
        std::filesystem::remove(linking, ec);
        return failed(err);
    }
    // Reached when link() fails, for whatever reason: the content is copied instead, up to the
    // size cap for project files.
    auto bytes = core::read_file_bytes(file, core::project_caps().file);
    if (!bytes)
        return StoreError{StoreErrorKind::Io,
                          fmt::format("Couldn't keep {} as it was: {}", file.string(), bytes.error())};
    if (auto written = core::write_file_safely(kept, *bytes); !written)
        return StoreError{StoreErrorKind::Io,
                          fmt::format("Couldn't keep {} as it was: {}", file.string(), written.error())};
    return std::nullopt;
}

}  // namespace project_files_detail

std::filesystem::path kept_file_path(const std::filesystem::path& file) {
    std::filesystem::path kept = file;
    // Appended, not put in place of the extension: "film.json" is kept as "film.json.bak".
    kept += ".bak";
    return kept;
}

StoreResult<std::vector<std::filesystem::path>> keep_files_as_they_were(const ProjectStore& store,
                                                                        const core::Project& project) {
    std::vector<std::filesystem::path> files;
    if (const auto file = project_file_of(project)) files.push_back(*file);
    if (is_plain_project_id(project.id)) files.push_back(store.dir / (project.id + ".json"));
    std::vector<std::filesystem::path> kept;
    // Stops at the first failure; a file kept before it stays on the disk, though the caller gets
    // just the error.
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (auto failed = project_files_detail::keep_as_it_is(file, kept_file_path(file)))
            return std::unexpected(std::move(*failed));
        kept.push_back(kept_file_path(file));
    }
    return kept;
}

std::optional<std::filesystem::path> project_file_of(const core::Project& project) {
    const core::JsonValue* v = project.extra.find("projectFile");
    // A value that is missing or isn't text means the project has no file of its own.
    if (!v || !v->is_string()) return std::nullopt;
    return std::filesystem::path(v->as_string());
}

std::filesystem::path project_file_temp_path(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    if (ext.empty() || !base::is_valid_utf8(ext)) ext = "korvane";
    std::filesystem::path temp = file;
    // The temp file lies in the same folder, so the rename stays on one drive. "film.json" gives
    // "film.json.saving"; "film", with no extension, gives "film.korvane.saving".
    temp.replace_extension(ext + ".saving");
    return temp;
}

StoreResult<void> write_project_file(const core::Project& project, KnownFiles* known) {
    const auto file = project_file_of(project);
    if (!file) return {};
    const std::string document = core::project_to_json(project);
    if (auto refused = refuse_oversized_save(core::project_caps(), document))
        return std::unexpected(std::move(*refused));
    // An early answer before any temp file is made; the guard inside the write asks again, as the
    // file may change in between.
    if (known && !known->may_write(*file)) return std::unexpected(project_files_detail::changed_error({*file}));
    return project_files_detail::write_file_of(project, document, known, std::nullopt);
}

std::vector<std::filesystem::path> files_of_save(const ProjectStore& store, const core::Project& project) {
    std::vector<std::filesystem::path> files;
    if (const auto file = project_file_of(project)) files.push_back(*file);
    if (is_plain_project_id(project.id)) files.push_back(project_store_file(store, project.id));
    return files;
}

StoreResult<void> save_project_files(const ProjectStore& store, const core::Project& project, std::uint64_t ticket,
                                     KnownFiles* known) {
    // The id becomes a file name in the store, so one that isn't plain is refused before a path is
    // built from it.
    if (!is_plain_project_id(project.id))
        return std::unexpected(StoreError{StoreErrorKind::InvalidInput, "the project's id is not a plain name"});
    // The same text goes to both places; made before the lock, so waiting writers are not held up.
    const std::string document = core::project_to_json(project);
    // A text the editor would not open again replaces neither good copy.
    if (auto refused = refuse_oversized_save(core::project_caps(), document))
        return std::unexpected(std::move(*refused));
    // Held until the function returns, so the ticket check, the change check and both writes run
    // as one step among the writers that take this lock.
    StoreWriteLock lock(store.dir);
    if (!lock.is_current(project.id, ticket)) return {};  // a newer copy is on disk already
    // Another program's change to either file holds the whole save: neither is written, and the person
    // decides (the two files never end up holding two different projects).
    if (known) {
        if (auto changed = changed_files(*known, files_of_save(store, project)); !changed.empty())
            return std::unexpected(project_files_detail::changed_error(std::move(changed)));
    }
    // Worked out once, since both files get the same bytes, and not at all when nobody keeps
    // track.
    const std::optional<ContentDigest> digest = known ? std::optional(content_digest(document)) : std::nullopt;
    const std::filesystem::path stored_file = project_store_file(store, project.id);
    auto stored =
        project_store_save_locked(store, project.id, document, project_files_detail::guard_of(known, stored_file));
    // Noted at once, before the project file is tried: if that write fails, the store copy is
    // still known as ours.
    if (stored && known) known->note(stored_file, content_as_seen(stored_file, document, digest));
    // Changed under the write: the project file waits with it.
    if (!stored && stored.error().kind == StoreErrorKind::Changed) return stored;
    // Also tried when the store copy failed for another reason, such as a full drive, so the work
    // may still reach one place.
    auto filed = project_files_detail::write_file_of(project, document, known, digest);
    if (stored || filed) lock.written(project.id, ticket);
    if (!stored) {
        // The save still reports the store's error, but names the project file that did get the
        // text.
        if (filed) stored.error().written_file = project_file_of(project);
        return stored;
    }
    // The store copy is written by now, so the outcome of the project file decides the result.
    return filed;
}

// Refuses control characters (0 to 31 and 127 to 159) and the signs that Windows or a path keeps
// for itself.
bool file_name_allows(char32_t v) {
    return !(v < 32 || (v >= 127 && v <= 159) || v == U'/' || v == U'\\' || v == U':' || v == U'*' || v == U'?' ||
             v == U'"' || v == U'<' || v == U'>' || v == U'|');
}

std::string safe_file_name(std::string_view name) {
    std::string out;
    for (const base::CodePoint c : base::CodePoints(name)) {
        // Replaced one for one, not dropped, so "a/b" becomes "a-b" and the words stay apart.
        if (!file_name_allows(c.value)) out += '-';
        else base::append_utf8(out, c.value);
    }
    // White space first, then dots, at both ends.
    std::u32string s = base::decode_utf8(out);
    // [a, b) is the part to keep, and the a < b tests stop the loops on a text that is all white
    // space or dots. " a:b. " ends as "a-b".
    std::size_t a = 0, b = s.size();
    while (a < b && base::is_white_space(s[a])) ++a;
    while (b > a && base::is_white_space(s[b - 1])) --b;
    while (a < b && s[a] == U'.') ++a;
    while (b > a && s[b - 1] == U'.') --b;
    // A name such as "..." has nothing left after trimming, and an empty file name can't be used.
    if (a == b) return "Untitled";
    return base::encode_utf8(std::u32string_view(s).substr(a, b - a));
}

std::string file_name_text(const std::filesystem::path& path) {
    const auto name = path.filename();
    // A path such as "/" has no last part, so the whole path is shown. The text is made valid
    // UTF-8 because a file name on the disk may hold other bytes.
    return base::to_valid_utf8(name.empty() ? path.string() : name.string());
}

}  // namespace app
