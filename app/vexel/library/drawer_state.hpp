#pragma once
// What the music, stickers and shapes drawers keep on the root view: the free library as loaded, the
// audio tab and the two search boxes, the sound being listened to, the open shapes category and the
// thumbnail caches (made again only when the frame's orientation changes).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>

#include "app/vexel/kit/search_field.hpp"
#include "core/forms/template.hpp"
#include "gui/app.hpp"
#include "gui/image.hpp"
#include "gui/scroll.hpp"
#include "gui/task.hpp"

namespace media {
class Mixer;
}

namespace app {

struct Vexel;

// The free library's index with the folder it was read from (empty when none was found).
struct LoadedLibrary {
    std::filesystem::path folder;
    core::FreeLibrary lists;
    // Any of the three lists has an item.
    [[nodiscard]] bool installed() const {
        return !lists.music.empty() || !lists.sounds.empty() || !lists.stickers.empty();
    }
};

enum class AudioTab : std::uint8_t { Music = 0, Sounds = 1 };

// The library sound being listened to: its item's file text (the folder is not compared) and when it ends.
struct ListeningItem {
    std::string file;
    std::optional<gui::Instant> ends;
};

struct ShapeThumbnails {
    std::optional<bool> tall;                                 // the orientation they were drawn for; none: not made yet
    std::map<std::string, gui::Image, std::less<>> pictures;  // by catalogue name
    std::uint32_t made = 0;                                   // how many times the set was drawn
};
struct DiagramThumbnails {
    std::optional<bool> tall;
    std::map<std::uint8_t, gui::Image> pictures;  // by diagram kind
};

struct DrawerState {
    LoadedLibrary library;
    AudioTab audio_tab = AudioTab::Music;
    DrawerSearch audio_search;
    gui::ScrollHandle audio_scroll;  // the song list's offset: only the rows near it are built
    std::optional<ListeningItem> preview_sound;
    std::shared_ptr<media::Mixer> preview_player;  // made by the first Listen, kept for the run
    // Makes the preview mixer; tests put a mixer without an output device here.
    std::function<media::Mixer()> make_preview_player;
    std::uint8_t graphics_category = 0;  // 0..3 catalogue groups, 4 the diagram layouts
    DrawerSearch graphics_search;
    ShapeThumbnails shape_thumbnails;
    DiagramThumbnails diagram_thumbnails;
    // Sticker pictures read from their files; none for a file that would not read.
    std::map<std::filesystem::path, std::optional<gui::Image>> sticker_pictures;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] DrawerState& drawers_of(Vexel& v);
[[nodiscard]] const DrawerState& drawers_of(const Vexel& v);

}  // namespace app
