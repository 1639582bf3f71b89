#pragma once
// What the editor keeps about templates: the gallery and its chips, a preview with the editor it set
// aside, the template waiting for its files, the sample pictures that went in, the content catalog and
// the library sound being listened to.
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/template.hpp"
#include "core/project.hpp"

namespace app {

struct SavedEditor;  // app/vexel/templates/saved_editor.hpp
struct Vexel;

// Where a template goes into the open video.
enum class TemplatePlace : std::uint8_t { Start = 0, NearPlayhead = 1, End = 2 };

struct TemplatePreview {
    std::string key;
    std::unique_ptr<SavedEditor> saved;  // none: the preview was opened from Home
    bool loop_before = false;
    std::optional<TemplatePlace> place_before;
};

// The template that was just filled with sample pictures: the undo list's length before they were
// started and right after the template went in.
struct SampleApply {
    std::string key;
    std::size_t before = 0;
    std::size_t after = 0;
    std::optional<TemplatePlace> place;
};

struct TemplatesState {
    bool gallery_open = false;
    std::optional<TemplatePlace> place;   // none: using a template makes a new project
    std::optional<std::string> category;  // the gallery's filter; none shows all
    bool preview_in_progress = false;     // the sample pictures of a preview are being made
    bool sample_import = false;           // the running import brings a template's sample pictures
    std::optional<std::size_t> sample_undo_mark;
    std::optional<std::string> pending_new;                           // fill a new project when the import ends
    std::optional<std::pair<std::string, TemplatePlace>> pending_at;  // insert when the import ends
    std::optional<SampleApply> sample_apply;
    // The template whose preview the gallery came back from: its Preview starts with the ring.
    std::optional<std::string> back_from;
    // Leaving a preview brings back another project: what is said about the previewed one ends (the
    // assistant's chat). Left by the view's creation (leave_project_steps); empty: nothing ends.
    std::function<void(Vexel&)> preview_left;

    // The content catalog of the library panel.
    bool catalog_panel_open = false;  // the library window "Library: what's new"
    bool catalog_loading = false;
    bool catalog_failed = false;
    std::optional<std::vector<core::CatalogItem>> catalog_items;
    std::optional<std::string> installing_item;
    // A sticker or music pack just installed: the library reads its lists again. Left by the view's
    // creation (install_room_hooks); empty: nothing is read again.
    std::function<void(Vexel&)> pack_installed;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] std::optional<TemplatePreview>& template_preview_of(Vexel& v);
[[nodiscard]] const std::optional<TemplatePreview>& template_preview_of(const Vexel& v);
[[nodiscard]] TemplatesState& templates_of(Vexel& v);
[[nodiscard]] const TemplatesState& templates_of(const Vexel& v);

}  // namespace app
