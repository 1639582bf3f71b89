#pragma once
// The free library of music, sound effects and stickers: finding and reading its index.json, the
// audio drawer's search and rows, the project's own music, and adding an item or choosing the
// movement new stickers get. UI thread, except the readers, which touch no view.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "app/vexel/library/drawer_state.hpp"
#include "core/asset.hpp"
#include "core/forms/template.hpp"
#include "gui/image.hpp"

namespace app {

struct Vexel;

namespace library_texts {
inline constexpr const char* missing = "The free library isn't installed with this copy of the app.";
inline constexpr const char* terms =
    "Free to use in any video, including ones you earn money from. \u25B6 to listen, + to add.";
inline constexpr const char* no_match =
    "Nothing matches that. Try a mood like \u201Cchill\u201D or a word like \u201Cpop\u201D.";
}  // namespace library_texts

// Reads `folder`/index.json; a missing file, a read error or a malformed index fails.
[[nodiscard]] std::expected<LoadedLibrary, std::string> load_free_library_index(const std::filesystem::path& folder);
// The first folder whose index loads: VEXEL_FREE_LIBRARY, then "../Resources/library" and
// "library" beside the program. An empty library when none does.
[[nodiscard]] LoadedLibrary free_library_dir();
// Reads the library again into the view with the sticker and music packs' items after the index's,
// so the drawers show new items at once.
void reload_library_lists(Vexel& v);

// The most bytes a picture from an add-on or library folder may have.
inline constexpr std::uint64_t addon_picture_max_bytes = 32ull << 20;
// A PNG from a folder a person fills by hand, through the guarded reader: a FIFO, a device or a
// huge file is refused at once, never waited on. Safe on any thread.
[[nodiscard]] std::expected<gui::BgraImage, std::string> read_addon_picture(const std::filesystem::path& file);
// The sticker's picture for the drawer: none until it has been read. Each file is read once, off the
// window's thread (at once when the view has no app, as in headless tests); one that would not read
// stays without a picture.
[[nodiscard]] std::optional<gui::Image> sticker_picture(Vexel& v, const std::filesystem::path& file);

// The file an item stands for: its own folder when it has one, else the library's.
[[nodiscard]] std::filesystem::path library_item_file(const LoadedLibrary& library, const core::LibraryItem& item);

// The tab's items whose title, mood or group holds the trimmed, lower-cased query, in library order.
[[nodiscard]] std::vector<const core::LibraryItem*> audio_rows(const LoadedLibrary& library, AudioTab tab,
                                                               std::string_view query);
// "1:15", "60:00": whole seconds (negative as 0) as minutes and two-digit seconds.
[[nodiscard]] std::string library_length_text(double seconds);
// Whether the item is the one being listened to and its time has not run out.
[[nodiscard]] bool library_item_playing(const Vexel& v, const core::LibraryItem& item, gui::Instant now);
// The project's own sound files: audio assets not from the free library, not voice-overs, not made
// by the voice tool; by name in byte order.
[[nodiscard]] std::vector<const core::Asset*> your_music(const Vexel& v);

// Listen or Stop on a library item: its file plays on the preview mixer (the project's playback stops),
// or the same item still sounding stops. One preview sound at a time.
void toggle_library_preview(Vexel& v, const core::LibraryItem& item);
// Leaving the audio drawer: the preview stops.
void stop_library_preview(Vexel& v);

// The tab switch empties the search.
void set_audio_tab(Vexel& v, AudioTab tab);
// Music goes under the video from the playhead; a sound at the playhead.
void add_audio_row(Vexel& v, const core::LibraryItem& item, bool sound);
// The sticker at the playhead with the chosen movement.
void add_sticker(Vexel& v, const core::LibraryItem& item);

// The movements offered for new stickers: motion preset number, chip key and label.
struct StickerMovement {
    std::uint8_t preset;
    std::string_view key;
    std::string_view label;
};
inline constexpr std::array<StickerMovement, 6> sticker_movements{{{0, "none", "Still"},
                                                                   {12, "bounce", "Bounce"},
                                                                   {13, "pulse", "Pulse"},
                                                                   {14, "spin", "Spin"},
                                                                   {15, "wiggle", "Wiggle"},
                                                                   {16, "float", "Float"}}};
// Chooses the movement; a selected picture above the main track gets it too, as one edit.
void set_sticker_movement(Vexel& v, std::uint8_t preset);

}  // namespace app
