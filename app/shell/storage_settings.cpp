#include "app/shell/storage_settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"

namespace app {

namespace fs = std::filesystem;

namespace storage_settings_detail {

// Creates the folder and writes, then deletes, a one-byte test file in it.
bool folder_takes_files(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    const fs::path probe = folder / kWriteTestName;
    const int fd = core::open_plain_file_for_writing(probe, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool wrote = ::write(fd, "x", 1) == 1;
    const bool closed = ::close(fd) == 0;
    fs::remove(probe, ec);
    return wrote && closed;
}

}  // namespace storage_settings_detail

bool is_preview_limit(std::uint32_t gb) { return gb == 2 || gb == 8 || gb == 20; }

std::uint32_t preview_limit_from_json(const core::JsonValue* value) {
    if (!value || !value->is_unsigned()) return kDefaultPreviewLimitGb;
    const std::uint64_t n = value->as_unsigned();
    // Compared whole: a value that only narrows to 2 (4294967298) is no limit.
    if (n == 2 || n == 8 || n == 20) return static_cast<std::uint32_t>(n);
    return kDefaultPreviewLimitGb;
}

StorageSettings read_storage_settings(const fs::path& data_folder, const fs::path& usual_folder, bool cache_dir_set) {
    core::JsonObject doc;
    if (auto bytes = read_settings_text(data_folder / "storage.json")) {
        if (auto parsed = core::json_from_str(*bytes); parsed && parsed->is_object())
            doc = std::move(parsed->as_object());
    }
    StorageSettings s;
    s.limit_gb = preview_limit_from_json(doc.find("previewLimitGb"));
    fs::path in_use = usual_folder;
    const core::JsonValue* folder = doc.find("previewFolder");
    if (!cache_dir_set && folder && folder->is_string()) {
        const fs::path chosen(folder->as_string());
        const fs::path test = chosen / kChosenPreviewSubfolder;
        if (!folder->as_string().empty() && storage_settings_detail::folder_takes_files(test)) {
            in_use = test;
            s.custom_folder = chosen;
        } else {
            s.notice = unusable_folder_notice(folder->as_string());
        }
    }
    s.shared = std::make_shared<media::StorageSettings>(in_use, std::uint64_t(s.limit_gb) * media::kGiB);
    return s;
}

StorageSettings load_storage_settings() {
    return read_storage_settings(data_dir().value_or(temp_dir()), usual_preview_folder(), cache_dir_overridden());
}

std::string storage_settings_text(std::uint32_t limit_gb, const std::optional<fs::path>& custom_folder) {
    core::JsonObject o;
    o.set("previewLimitGb", core::JsonValue(limit_gb));
    if (custom_folder && base::is_valid_utf8(custom_folder->native())) {
        o.set("previewFolder", core::JsonValue(custom_folder->native()));
    } else {
        o.set("previewFolder", core::JsonValue(nullptr));
    }
    return core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact);
}

void write_storage_settings(const fs::path& data_folder, std::uint32_t limit_gb,
                            const std::optional<fs::path>& custom_folder) {
    std::error_code ec;
    fs::create_directories(data_folder, ec);
    (void)write_settings_file(data_folder / "storage.json", storage_settings_text(limit_gb, custom_folder));
}

std::string size_text(std::uint64_t bytes) {
    const double mb = static_cast<double>(bytes) / 1048576.0;
    if (mb < 1000.0) return fmt::format("{} MB", static_cast<std::uint64_t>(std::round(mb)));
    return fmt::format("{:.1f} GB", mb / 1024.0);
}

std::string unusable_folder_notice(std::string_view folder) {
    return fmt::format(
        "The folder you chose for preview copies ({}) isn't available, so Korvane is using its usual folder for now.",
        folder);
}

std::string cleared_text(std::uint64_t bytes, std::uint64_t left) {
    if (left == 0) {
        return fmt::format("Cleared {}. Your videos are untouched; Korvane makes new copies when a video needs one.",
                           size_text(bytes));
    }
    return fmt::format("Cleared {}. {} {} still in use; Korvane will try again in a moment. Your videos are untouched.",
                       size_text(bytes), left, left == 1 ? "copy is" : "copies are");
}

std::string still_in_use_text(std::uint64_t copies) {
    return fmt::format(
        "{} {} still in use by the preview. Korvane removes {} as soon as it is let go. Your videos are "
        "untouched.",
        copies, copies == 1 ? "copy is" : "copies are", copies == 1 ? "it" : "them");
}

void save_storage_settings(StoragePage& page) {
    if (!page.data_folder) return;
    write_storage_settings(*page.data_folder, page.settings.limit_gb, page.settings.custom_folder);
}

namespace {

// The folder in use: the engine's, or the settings' own while no copies are made.
fs::path folder_in_use(const StoragePage& page) {
    if (page.engine) return page.engine->folder();
    return page.settings.shared ? page.settings.shared->folder() : page.usual_folder;
}

std::uint64_t measure_in_use(const StoragePage& page) {
    const fs::path folder = folder_in_use(page);
    return page.engine ? page.engine->measure(folder) : media::dir_size_bytes(folder);
}

}  // namespace

bool open_storage_settings(StoragePage& page) {
    StorageSettings& s = page.settings;
    s.shown = true;
    s.status.reset();
    s.used = measure_in_use(page);
    // Without an engine no copy is made, so there is nothing to watch grow.
    if (s.measuring || !page.engine) return false;
    s.measuring = true;
    return true;
}

void close_storage_settings(StoragePage& page) { page.settings.shown = false; }

void set_preview_folder(StoragePage& page, const std::optional<fs::path>& folder) {
    StorageSettings& s = page.settings;
    const fs::path target = folder ? *folder / kChosenPreviewSubfolder : page.usual_folder;
    std::expected<void, std::string> moved;
    if (page.engine) {
        moved = page.engine->set_folder(target);
    } else if (!storage_settings_detail::folder_takes_files(target)) {
        moved = std::unexpected(std::string("it cannot be written to"));
    } else if (s.shared) {
        s.shared->set_folder(target);  // nothing to move: no copies are made without the engine
    }
    if (!moved) {
        s.status = fmt::format("Couldn't use that folder ({}). Nothing was moved.", moved.error());
    } else {
        s.status = folder ? fmt::format("Preview copies now live in {}.", folder->string())
                          : std::string(kBackToUsualFolderText);
        s.custom_folder = folder;
        s.notice.reset();
        save_storage_settings(page);
    }
    s.used = measure_in_use(page);
}

void set_preview_limit(StoragePage& page, std::uint32_t gb) {
    if (!is_preview_limit(gb)) return;
    StorageSettings& s = page.settings;
    s.limit_gb = gb;
    if (page.engine) page.engine->set_limit(std::uint64_t(gb) * media::kGiB);
    else if (s.shared) s.shared->size_limit.store(std::uint64_t(gb) * media::kGiB);
    s.used = measure_in_use(page);
    save_storage_settings(page);
}

void use_storage_settings_file(StoragePage& page) {
    if (!page.data_folder) return;
    const StorageSettings theirs = read_storage_settings(*page.data_folder, page.usual_folder, cache_dir_overridden());
    StorageSettings& s = page.settings;
    // A folder of theirs moves the copies as a choice made here would (and writes the file the same).
    if (theirs.custom_folder != s.custom_folder) set_preview_folder(page, theirs.custom_folder);
    s.limit_gb = theirs.limit_gb;
    if (page.engine) page.engine->set_limit(std::uint64_t(s.limit_gb) * media::kGiB);
    else if (s.shared) s.shared->size_limit.store(std::uint64_t(s.limit_gb) * media::kGiB);
    s.used = measure_in_use(page);
}

void clear_preview_copies(StoragePage& page) {
    page.engine->stop_queue();
    page.settings.status = std::string(kClearingText);
}

bool finish_clearing_preview_copies(StoragePage& page) {
    const auto [freed, left] = page.engine->clear_all();
    page.settings.status = cleared_text(freed, left);
    page.settings.used = page.engine->measure(page.engine->folder());
    return left > 0;
}

std::uint64_t clear_wait_step(StoragePage& page) {
    page.engine->prune_queue();
    page.settings.used = page.engine->measure(page.engine->folder());
    const std::uint64_t k = page.engine->jobs_in_progress();
    if (k == 0) page.settings.status = std::string(kClearedLaterText);
    return k;
}

void clear_wait_final(StoragePage& page) {
    if (const std::uint64_t k = page.engine->jobs_in_progress(); k != 0) page.settings.status = still_in_use_text(k);
}

}  // namespace app

namespace app {

SmoothPreview smooth_preview_choice(const core::Asset& asset) {
    const core::JsonValue* v = asset.extra.find("smoothPreview");
    if (!v || !v->is_string()) return SmoothPreview::Automatic;
    if (v->as_string() == "on") return SmoothPreview::On;
    if (v->as_string() == "off") return SmoothPreview::Off;
    return SmoothPreview::Automatic;
}

bool set_asset_smooth_preview(core::Asset& asset, SmoothPreview choice) {
    if (smooth_preview_choice(asset) == choice) return false;
    switch (choice) {
    case SmoothPreview::On: asset.extra.set("smoothPreview", core::JsonValue("on")); break;
    case SmoothPreview::Off: asset.extra.set("smoothPreview", core::JsonValue("off")); break;
    case SmoothPreview::Automatic: (void)asset.extra.remove("smoothPreview"); break;
    }
    return true;
}

bool request_preview_copy(StoragePage& page, const core::Asset& asset) {
    if (asset.kind != core::AssetKind::Video) return false;
    std::error_code ec;
    if (!fs::exists(fs::path(asset.src), ec)) return false;
    switch (smooth_preview_choice(asset)) {
    case SmoothPreview::Off: return false;
    case SmoothPreview::On: page.engine->request(asset.src, true); return true;
    case SmoothPreview::Automatic:
        page.engine->prune_queue();
        page.engine->request(asset.src, false);
        return true;
    }
    return false;
}

}  // namespace app
