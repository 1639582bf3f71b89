/*
 * Turns the editor's small settings files into values and back, and decides from two marker files
 * whether the welcome screen or the guided tour shows. Reads go through read_settings_text and a
 * parser and fall back to defaults when either fails; writes make the folder, then hand the text
 * to write_settings_file. The welcome and tour functions share the WelcomeTour passed in:
 * check_welcome may set its step, dismiss_welcome clears it and leaves a marker, and
 * start_tour_with_first_project looks at it, so the check has to come before the first project is
 * adopted.
 */
#include "app/shell/settings_files.hpp"

#include <system_error>
#include <utility>

#include "app/shell/data_dir.hpp"
#include "app/shell/file_guard.hpp"
#include "core/json.hpp"

namespace app {

namespace fs = std::filesystem;

namespace settings_files_detail {

fs::path beside_store(const fs::path& projects_folder, std::string_view name) {
    return parent_folder(projects_folder).value_or(projects_folder) / name;
}

}  // namespace settings_files_detail

fs::path captions_settings_path() { return settings_dir() / "captions.json"; }

CaptionsSettings read_captions_settings(const fs::path& file) {
    CaptionsSettings s;
    auto bytes = read_settings_text(file);
    if (!bytes) return s;
    auto doc = core::json_from_str(*bytes);
    if (!doc || !doc->is_object()) return s;
    const core::JsonObject& o = doc->as_object();
    // The two keys are read apart, so a missing or mistyped language does not lose the model, and
    // the other way round. A null language, as written for automatic detection, is no string and
    // leaves index 0.
    if (const core::JsonValue* lang = o.find("language"); lang && lang->is_string()) {
        s.language = 0;
        const std::string& code = lang->as_string();
        if (code.size() == 2) {
            // Starts at 1 because entry 0 is automatic detection and has no code. "hi" gives index
            // 2; an unknown code such as "xx" matches nothing and stays at 0.
            for (std::size_t i = 1; i < caption_languages.size(); ++i) {
                if (caption_languages[i].code == code) s.language = i;
            }
        }
    }
    if (const core::JsonValue* model = o.find("model"); model && model->is_string()) {
        const std::string& m = model->as_string();
        // "trained" matches neither name below, so it comes with the Base model, as does an
        // unknown name.
        s.trained = m == "trained";
        s.model = m == "tiny" ? SpeechModel::Tiny : m == "turbo" ? SpeechModel::Turbo : SpeechModel::Base;
    }
    return s;
}

CaptionsSettings load_captions_settings() { return read_captions_settings(captions_settings_path()); }

std::string captions_settings_json(const CaptionsSettings& settings) {
    core::JsonObject o;
    // An index past the table is written as null, like index 0, instead of reading outside the
    // array.
    const std::string_view code =
        settings.language < caption_languages.size() ? caption_languages[settings.language].code : std::string_view{};
    o.set("language", code.empty() ? core::JsonValue(nullptr) : core::JsonValue(std::string(code)));
    // The trained flag wins over the model: trained with Turbo is written as "trained" and read
    // back as trained with Base.
    std::string_view model = "base";
    if (settings.trained) model = "trained";
    else if (settings.model == SpeechModel::Tiny) model = "tiny";
    else if (settings.model == SpeechModel::Turbo) model = "turbo";
    o.set("model", core::JsonValue(std::string(model)));
    return core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact);
}

std::expected<void, std::string> write_captions_settings(const fs::path& file, const CaptionsSettings& settings) {
    // A failure to make the folder is not reported here; the result is that of write_settings_file
    // alone.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return write_settings_file(file, captions_settings_json(settings));
}

core::BrandKit read_brand_file(const fs::path& file) {
    const std::optional<std::string> bytes = read_settings_text(file);
    if (!bytes) return core::BrandKit::startup();
    auto kit = core::brand_kit_from_json(*bytes);
    return kit ? std::move(*kit) : core::BrandKit::startup();
}

std::expected<void, std::string> write_brand_file(const fs::path& file, const core::BrandKit& kit) {
    std::error_code ec;
    // A bare file name has no folder to make.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    return write_settings_file(file, core::json_to_string(kit.to_value()));
}

core::RecordWith read_record_with_file(const fs::path& folder) {
    const std::optional<std::string> bytes = read_settings_text(folder / "recording.json");
    if (!bytes) return {};
    auto with = core::record_with_from_json(*bytes);
    return with ? *with : core::RecordWith{};
}

void save_record_with_file(const fs::path& folder, const core::RecordWith& with) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    (void)write_settings_file(folder / "recording.json", core::record_with_text(with));
}

fs::path welcome_marker_path(const fs::path& projects_folder) {
    return settings_files_detail::beside_store(projects_folder, "welcome-seen");
}

fs::path tour_marker_path(const fs::path& projects_folder) {
    return settings_files_detail::beside_store(projects_folder, "tour-seen");
}

bool marker_present(const fs::path& marker) {
    // With the error code, status does not throw. It follows links, so a link that points to
    // nothing counts as missing.
    std::error_code ec;
    return fs::exists(fs::status(marker, ec));
}

void write_marker(const fs::path& marker) {
    std::error_code ec;
    if (marker.has_parent_path()) fs::create_directories(marker.parent_path(), ec);
    (void)write_settings_file(marker, "seen");
}

bool welcome_switched_off() { return env_text("VEXEL_NO_WELCOME").has_value(); }

bool welcome_due(const fs::path& projects_folder) {
    return !welcome_switched_off() && !marker_present(welcome_marker_path(projects_folder));
}

bool tour_due(const fs::path& projects_folder) {
    return !welcome_switched_off() && !marker_present(tour_marker_path(projects_folder));
}

void check_welcome(WelcomeTour& w, const fs::path& projects_folder) {
    if (welcome_due(projects_folder)) w.welcome_step = 0;
}

void dismiss_welcome(WelcomeTour& w, const fs::path& projects_folder) {
    // Without a welcome on screen no marker may be written, or a welcome the user never saw would
    // count as seen.
    if (!w.welcome_step) return;
    w.welcome_step.reset();
    write_marker(welcome_marker_path(projects_folder));
}

bool start_tour_with_first_project(WelcomeTour& w, const fs::path& projects_folder) {
    if (!w.tour_waiting) return false;
    // Cleared before the other tests, so the first project uses up the chance even when the
    // welcome is showing or the tour is not due. No marker is written in that case; a new
    // WelcomeTour at a later start can try again.
    w.tour_waiting = false;
    if (w.welcome_step || !tour_due(projects_folder)) return false;
    w.tour_step = 0;
    return true;
}

void end_tour(WelcomeTour& w, const fs::path& projects_folder) {
    // Only a tour that ran is remembered as seen, once.
    if (!std::exchange(w.tour_step, std::nullopt)) return;
    write_marker(tour_marker_path(projects_folder));
}

}  // namespace app
