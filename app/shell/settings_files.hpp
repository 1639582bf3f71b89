#pragma once
// The small settings files of the data folder that the editor reads at start: captions.json (the
// captions language and speech model), brand.json (the brand kit) and the marker files
// "welcome-seen" and "tour-seen". Reading is lenient and silent: a missing, unreadable or unparsable
// file gives the defaults. Markers are written safely (temp file, fsync, rename); failures are ignored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/forms/settings_docs.hpp"

namespace app {

// ----- captions.json -----

struct CaptionLanguage {
    std::string_view label;
    std::string_view code;  // empty for automatic detection
};
inline constexpr std::array<CaptionLanguage, 14> caption_languages{{
    {"Detect automatically", ""},
    {"English", "en"},
    {"Hindi", "hi"},
    {"Marathi", "mr"},
    {"Tamil", "ta"},
    {"Telugu", "te"},
    {"Bengali", "bn"},
    {"Gujarati", "gu"},
    {"Punjabi", "pa"},
    {"Kannada", "kn"},
    {"Malayalam", "ml"},
    {"Spanish", "es"},
    {"French", "fr"},
    {"Portuguese", "pt"},
}};

enum class SpeechModel : std::uint8_t { Base, Tiny, Turbo };

struct CaptionsSettings {
    std::size_t language = 0;  // index into caption_languages; 0 detects the language
    SpeechModel model = SpeechModel::Base;
    bool trained = false;  // the trained model (with the base model)
    friend bool operator==(const CaptionsSettings&, const CaptionsSettings&) = default;
};

// <data folder>/captions.json (the store folder itself when it has no parent).
[[nodiscard]] std::filesystem::path captions_settings_path();
[[nodiscard]] CaptionsSettings read_captions_settings(const std::filesystem::path& file);
// The root view's reading at start, from captions_settings_path().
[[nodiscard]] CaptionsSettings load_captions_settings();
// {"language":<code or null>,"model":"trained"|"base"|"tiny"|"turbo"}, compact, keys in that order.
[[nodiscard]] std::string captions_settings_json(const CaptionsSettings& settings);
// Makes the folder and replaces the file safely; the error sentence is the caller's to ignore.
[[nodiscard]] std::expected<void, std::string> write_captions_settings(const std::filesystem::path& file,
                                                                       const CaptionsSettings& settings);

// ----- brand.json -----

// The kit in the file; the default kit (font "inter-black", logo top right, medium, fully opaque)
// when it cannot be read or parsed, a second JSON value after the kit included.
[[nodiscard]] core::BrandKit read_brand_file(const std::filesystem::path& file);
// The whole kit, through write_settings_file (the folder made first).
[[nodiscard]] std::expected<void, std::string> write_brand_file(const std::filesystem::path& file,
                                                                const core::BrandKit& kit);

// ----- recording.json -----

// The options of the next recording in <folder>/recording.json; every option on when missing,
// unreadable or rejected.
[[nodiscard]] core::RecordWith read_record_with_file(const std::filesystem::path& folder);
// Writes them through write_settings_file (the folder made first); failures are ignored.
void save_record_with_file(const std::filesystem::path& folder, const core::RecordWith& with);

// ----- marker files -----

// "welcome-seen" and "tour-seen" beside the projects folder (in it when it has no parent).
[[nodiscard]] std::filesystem::path welcome_marker_path(const std::filesystem::path& projects_folder);
[[nodiscard]] std::filesystem::path tour_marker_path(const std::filesystem::path& projects_folder);
// Only existence counts (a folder of that name too); a failure to look counts as missing.
[[nodiscard]] bool marker_present(const std::filesystem::path& marker);
// Creates the folder and writes "seen"; failures are ignored (the screen then shows again next start).
void write_marker(const std::filesystem::path& marker);
// VEXEL_NO_WELCOME set, to any text: neither the welcome nor the tour is shown.
[[nodiscard]] bool welcome_switched_off();
// The welcome check at start: the welcome shows when not switched off and not seen yet.
[[nodiscard]] bool welcome_due(const std::filesystem::path& projects_folder);
// Whether the tour may start with the first project (the welcome is not showing at that moment).
[[nodiscard]] bool tour_due(const std::filesystem::path& projects_folder);

// The welcome screen and the guided tour as the root view keeps them.
struct WelcomeTour {
    std::optional<std::uint32_t> welcome_step;  // on screen while set
    std::optional<std::uint32_t> tour_step;     // running while set
    bool tour_waiting = true;                   // the first adopted project may start the tour
};
// Run once after the root view is built: shows the welcome (step 0) when it is due.
void check_welcome(WelcomeTour& w, const std::filesystem::path& projects_folder);
// Hides the welcome and writes "welcome-seen"; nothing when it is not showing.
void dismiss_welcome(WelcomeTour& w, const std::filesystem::path& projects_folder);
// At the first adoption of a project: starts the tour (step 0) when it waits, the welcome is not
// showing and the tour is due. Only the first adoption is looked at. True when the tour started.
bool start_tour_with_first_project(WelcomeTour& w, const std::filesystem::path& projects_folder);
// Ends the tour and writes "tour-seen".
void end_tour(WelcomeTour& w, const std::filesystem::path& projects_folder);

struct Vexel;  // app/vexel/vexel.hpp
// The view's welcome tour (its member's accessor, defined with the view).
[[nodiscard]] WelcomeTour& tour_of(Vexel& v);
[[nodiscard]] const WelcomeTour& tour_of(const Vexel& v);

}  // namespace app
