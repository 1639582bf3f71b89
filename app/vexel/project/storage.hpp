#pragma once
// The storage page's operations on the root view: clearing the preview copies and the cleaned voices,
// and the "Move to another folder…" window (a video's smooth-preview choice is the media item's, in
// app/vexel/media/asset_menu.hpp). The page's own state and
// timed work are in app/shell/storage_settings.hpp and storage_tasks.hpp. UI thread only.
#include <string_view>

#include "app/shell/storage_settings.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view export_uses_voices_text = "An export is using them. Clear them when it has finished.";
inline constexpr std::string_view keep_preview_copies_here_label = "Keep preview copies here";

// The page as the storage tasks reach it.
[[nodiscard]] StoragePage& storage_page(Vexel& v);

// Opens the storage page (measuring it at once) and starts its measuring task unless one runs.
void open_storage_settings(Vexel& v);
// "Clear" of the preview copies: the clear task lets the preview release its copies, then deletes them.
void clear_preview_copies(Vexel& v);

// Deletes the finished cleaned voices and queues clean-up again; during an export only says why not.
void clear_cleaned_voices(Vexel& v);

// "Move to another folder…": a folder window; the chosen folder becomes the preview-copy folder.
void choose_preview_folder(Vexel& v);

}  // namespace app
