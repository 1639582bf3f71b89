#pragma once
// Templates in the editor: the list (built-in first, then add-on packs, one per key), putting a template
// into the open video or a new project as one undoable edit, the gallery's choices, starting a template
// with sample pictures and swapping them for the person's own files, and the preview that plays a
// template without touching the person's project. UI thread, except the listings, which touch no view.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/templates/templates_state.hpp"
#include "core/forms/template.hpp"

namespace app {

struct Vexel;

namespace template_texts {
inline constexpr const char* inserted = "\u201C{}\u201D is in your video at {} ({:.0f} s). Undo takes it out again.";
inline constexpr std::string_view needs_media = "A template needs a video or a photo: none of those files was one.";
inline constexpr std::string_view samples_hint =
    "Added with sample pictures 1, 2, 3\u2026 Right-click one and choose \u201CReplace with\u2026\u201D to put your "
    "own "
    "clip in its place.";
inline constexpr std::string_view samples_failed = "The sample pictures couldn't be made: add your own clips with Add.";
inline constexpr std::string_view preview_failed =
    "The preview couldn't be made (no room to write its sample pictures?).";
inline constexpr std::string_view hint_home = "Playing with sample pictures. Your own clips go in when you use it.";
inline constexpr std::string_view hint_editor =
    "Playing with sample pictures. Your own clips go in when you use it; it takes your video's shape.";
inline constexpr std::string_view own_clips_tip =
    "Choose your videos or photos: they take the sample pictures' places, in order.";
inline constexpr std::string_view keep_samples_tip =
    "Keep the samples for now: right-click one and choose \u201CReplace with\u2026\u201D to swap it.";
inline constexpr std::string_view unknown_template = "That template isn't here any more.";
}  // namespace template_texts

// ----- the list -----

// The templates of the add-ons folder's "templates" files (one template or a list per file), in file
// order; unreadable files are left out.
[[nodiscard]] std::vector<core::Template> pack_templates();
// Built-in templates, then the packs'; of several with one key the first stays.
[[nodiscard]] std::vector<core::Template> all_templates();
// The listed template whose key is byte for byte `key`.
[[nodiscard]] std::optional<core::Template> template_by_key(std::string_view key);
// A template a typed request names, `query` already trimmed and lower-cased: the one whose key is the
// query, else the first in list order whose lower-cased name occurs in the query (an equal name
// included; an empty name occurs in every query).
[[nodiscard]] std::optional<core::Template> find_template_by_name(const std::vector<core::Template>& list,
                                                                  std::string_view query);
// The gallery's categories in first-occurrence order; a template without one counts as "Classics".
[[nodiscard]] std::vector<std::string> template_categories(const std::vector<core::Template>& list);
// "template-cat-" and the category lower-cased with each blank as "-".
[[nodiscard]] std::string template_category_id(std::string_view category);
// The most the gallery's grid takes of the window's work height: what 330 px of header and footer
// leave, between 150 and 430 px; 430 before the window was measured.
[[nodiscard]] float template_grid_max_height(float work_height);
// "9:16" "Shorts / Reels / TikTok" … "Same as my video".
[[nodiscard]] std::string_view template_aspect_label(const core::FrameFormat& aspect);
// Whole seconds (negative as 0, halves away from zero) as "m:ss".
[[nodiscard]] std::string template_time_text(double seconds);

// ----- putting a template in -----

// The time a place stands for in the open project, never negative.
[[nodiscard]] double template_insert_time(const Vexel& v, TemplatePlace place);
// Rebuilds the whole video from the template and the given assets, as one edit.
void apply_template(Vexel& v, std::string_view key, const std::vector<std::string>& asset_ids);
// Puts the template into the video at the place, as one edit, and says so.
void insert_template(Vexel& v, std::string_view key, const std::vector<std::string>& asset_ids, TemplatePlace place);

// ----- the gallery -----

// Over the open video (a place, near the playhead by default) or from Home (no place).
void open_template_gallery(Vexel& v, std::optional<TemplatePlace> place);
void close_template_gallery(Vexel& v);
void set_template_category(Vexel& v, std::optional<std::string> category);
void set_template_place(Vexel& v, TemplatePlace place);
// A card's click: a new project from Home, into the video with a place.
void use_template(Vexel& v, std::string_view key);

// ----- sample pictures and the waiting template -----

void start_project_from_template(Vexel& v, std::string_view key);
void start_template_at_place(Vexel& v, std::string_view key);
// The sample pictures are ready: imported with the template waiting, or the waiting ends with a word.
void template_samples_ready(Vexel& v, std::vector<std::filesystem::path> pictures);
// The import handler's hook: the waiting template gets the assets the import just made.
void template_import_ended(Vexel& v, const std::vector<std::string>& asset_ids);
// The import brought nothing in: no template waits any more, and samples taken back for the person's
// own files come back.
void template_import_failed(Vexel& v);
void note_sample_template(Vexel& v, std::string_view key, std::optional<TemplatePlace> place);
// The offer to put one's own clips in stands only while nothing was edited or undone since the samples
// went in (the undo list as long as then, nothing to redo).
[[nodiscard]] bool sample_offer_due(const Vexel& v);
// The person's files take the samples' places (only right after the samples went in).
void replace_template_samples(Vexel& v, std::vector<std::filesystem::path> paths);
// "Put my clips in…": the file window, then replace_template_samples.
void ask_own_clips(Vexel& v);
// "Later": the banner goes, the samples stay.
void keep_template_samples(Vexel& v);

// ----- the preview -----

void start_template_preview(Vexel& v, std::string_view key);
// The sample assets arrived (preview_in_progress already off).
void open_template_preview(Vexel& v, std::string_view key, std::vector<core::Asset> assets);
struct LeftPreview {
    std::string key;
    std::optional<TemplatePlace> place_before;
    bool restored = false;
};
std::optional<LeftPreview> leave_template_preview(Vexel& v);
// "Back to templates" and Home during a preview: the preview ends and the gallery opens again.
void back_to_templates(Vexel& v);
void use_previewed_template(Vexel& v);
// The key's name, or empty.
[[nodiscard]] std::string previewed_template_name(const Vexel& v);

}  // namespace app
