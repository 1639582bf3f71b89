#pragma once
// The sheet of the project's files over the stage ("Your files"): the files drawer's big view. The
// drawer's "Big view" button opens it (`ImportState::media_big_view`), Done and Escape close it. It
// is drawn only while the editor shows the files page and the stage; it stays open, undrawn,
// while big preview, Home, another page or a narrow window with a selection hide it. UI thread.
#include <vector>

#include "core/asset.hpp"

namespace app {

struct Vexel;

// Where the sheet stands in the window: its distances from the window's edges, in px.
struct MediaSheetPlace {
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The project's files in the drawer's order (import order, then name byte by byte), without the
// placeholder asset of adjustment layers.
[[nodiscard]] std::vector<const core::Asset*> media_sheet_assets(const Vexel& v);
// Whether the open sheet is drawn this frame.
[[nodiscard]] bool media_sheet_shown(const Vexel& v);
// Below the menu strip (or the top bar alone), right of the drawer, clear of the right-hand panel
// and above the timeline the last render laid out.
[[nodiscard]] MediaSheetPlace media_sheet_place(const Vexel& v);
void close_media_sheet(Vexel& v);
// Escape's step for the sheet: closes it while the left panel shows the files; true when it did.
bool dismiss_media_sheet(Vexel& v);

}  // namespace app
