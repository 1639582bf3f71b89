/*
 * Finds the free library, joins the packs' items to it and serves the audio and sticker drawers
 * from the result. reload_library_lists fills the view's library, and audio_rows,
 * library_item_file and the add functions read from it. Listening goes through one preview mixer,
 * with preview_sound recording which file sounds and until when. Sticker pictures are read once
 * each into a cache, by a background job when the view has an app.
 */
#include "app/vexel/library/free_library.hpp"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <span>
#include <system_error>

#include <fmt/format.h>

#include "app/shell/addons.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/stage/playback.hpp"
#include "media/audio_out.hpp"
#include "base/unicode.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "gui/png.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace free_library_detail {

// The parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the wait. The view is held weakly, so a pending read does not keep
// it alive.
gui::Task<void> sticker_picture_task(gui::WeakEntity<Vexel> view, gui::App& app, std::filesystem::path file) {
    auto job = app.background().spawn([file] { return read_addon_picture(file); });
    std::expected<gui::BgraImage, std::string> picture = co_await job;
    if (!picture) co_return;  // the entry stays empty: no picture, asked for no more
    (void)with_vexel(app, view,
                     [&](Vexel& v) { drawers_of(v).sticker_pictures[file] = gui::Image::from_bgra(picture->view()); });
}

// Text of nothing but blanks gives an empty string. Once a first kept character is found, a last
// one must exist too, so the second search needs no check.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(first, last - first + 1));
}

// Only the haystack is lower-cased here: the query must come in lower case already, as audio_rows
// passes it, or capitals in it would never match.
bool holds(std::string_view haystack, std::string_view query) {
    return base::to_lower(haystack).find(query) != std::string::npos;
}

LibraryEntry entry_of(const core::LibraryItem& item) {
    LibraryEntry e{item.title, item.file, std::nullopt};
    if (item.folder) e.folder = std::filesystem::path(*item.folder);
    return e;
}

}  // namespace free_library_detail

std::expected<LoadedLibrary, std::string> load_free_library_index(const std::filesystem::path& folder) {
    // Without this check an empty folder would make the path plain "index.json", read from
    // whatever the current directory is.
    if (folder.empty()) return std::unexpected(std::string("no folder"));
    const core::FormResult<std::string> text = core::read_file_bytes(folder / "index.json");
    if (!text) return std::unexpected(text.error());
    core::FormResult<core::FreeLibrary> lists = core::free_library_from_json(*text);
    if (!lists) return std::unexpected(lists.error());
    return LoadedLibrary{folder, std::move(*lists)};
}

LoadedLibrary free_library_dir() {
    std::vector<std::filesystem::path> candidates;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("VEXEL_FREE_LIBRARY"); env != nullptr && *env != '\0')
        candidates.emplace_back(env);
    std::error_code ec;
    // The error_code form does not throw; when the link cannot be read, only the folder from the
    // environment is tried.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !program.empty()) {
        // For a program at /opt/v/bin/vexel this is /opt/v/bin/../Resources/library, and the next
        // one is /opt/v/bin/library.
        candidates.push_back(program.parent_path() / ".." / "Resources" / "library");
        candidates.push_back(program.parent_path() / "library");
    }
    for (const std::filesystem::path& folder : candidates) {
        // A folder whose index is missing or malformed is passed over, so a bad VEXEL_FREE_LIBRARY
        // falls back to the folders beside the program.
        if (auto loaded = load_free_library_index(folder)) return std::move(*loaded);
    }
    return {};
}

// Builds the new library aside and swaps it in at the end. Pointers that audio_rows gave out
// before point into the old lists and must not be used afterwards.
void reload_library_lists(Vexel& v) {
    LoadedLibrary library = free_library_dir();
    // The packs' items follow the index's, the content root's packs before the add-ons folder's.
    auto join = [](std::vector<core::LibraryItem>& list, const std::vector<ContentPack>& packs) {
        for (const ContentPack& pack : packs) {
            // The base is the pack folder's parent because the pack's name goes into the file: for
            // /p/Retro, "a.png" becomes "Retro/a.png" with the folder /p, and library_item_file
            // joins them to /p/Retro/a.png again.
            const std::optional<std::filesystem::path> base =
                pack.folder.has_parent_path() ? std::optional(pack.folder.parent_path()) : std::nullopt;
            append_pack_items(list, pack.entries, pack.folder.filename().string(), base);
        }
    };
    join(library.lists.stickers, sticker_packs());
    join(library.lists.music, music_packs());
    drawers_of(v).library = std::move(library);
}

std::filesystem::path library_item_file(const LoadedLibrary& library, const core::LibraryItem& item) {
    return (item.folder ? std::filesystem::path(*item.folder) : library.folder) / item.file;
}

// The rows point into `library`, so they hold only while its lists stay unchanged. A blank query
// gives the whole tab.
std::vector<const core::LibraryItem*> audio_rows(const LoadedLibrary& library, AudioTab tab, std::string_view query) {
    using namespace free_library_detail;
    const std::string q = base::to_lower(trimmed(query));
    const auto& items = tab == AudioTab::Music ? library.lists.music : library.lists.sounds;
    std::vector<const core::LibraryItem*> rows;
    for (const core::LibraryItem& item : items) {
        if (q.empty() || holds(item.title, q) || holds(item.mood, q) || holds(item.group, q)) rows.push_back(&item);
    }
    return rows;
}

// 75.4 rounds to 75 and gives "01:15". There is no hour part: 3600 gives "60:00". Infinity and
// not-a-number count as 0.
std::string library_length_text(double seconds) {
    const double s = std::isfinite(seconds) && seconds > 0.0 ? std::round(seconds) : 0.0;
    // The cap keeps the value within the integer's range; converting a larger double would be
    // undefined.
    const auto whole = static_cast<std::uint64_t>(std::min(s, 1e15));
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

// Judged by the clock, not by the mixer: at the very moment `ends` is reached the item no longer
// counts as playing. Without an end time it counts as playing until stopped.
bool library_item_playing(const Vexel& v, const core::LibraryItem& item, gui::Instant now) {
    const auto& playing = drawers_of(v).preview_sound;
    if (!playing || playing->file != item.file) return false;
    return !playing->ends || now < *playing->ends;
}

std::vector<const core::Asset*> your_music(const Vexel& v) {
    std::vector<const core::Asset*> out;
    for (const auto& [id, a] : project_of(v).assets) {
        if (core::is_song(a)) out.push_back(&a);
    }
    // Songs with the same name keep the order of the project's asset map, so the list does not
    // jump between calls.
    std::stable_sort(out.begin(), out.end(),
                     [](const core::Asset* a, const core::Asset* b) { return a->name < b->name; });
    return out;
}

void set_audio_tab(Vexel& v, AudioTab tab) {
    drawers_of(v).audio_tab = tab;
    DrawerSearch& search = drawers_of(v).audio_search;
    // Cleared by hand because set_text on the field raises no event that would carry the change
    // here.
    search.text.clear();
    if (search.input && services_of(v).app != nullptr) {
        // Emptied whole: text, caret, selection and its undo list.
        search.input->update(*services_of(v).app, [](kit::TextInput& input, kit::TextInput::Cx& cx) {
            input.set_text("", cx);
            // After set_text, so that no undo step can bring the former tab's query back.
            input.undo_stack.clear();
            input.redo_stack.clear();
        });
    }
}

void add_audio_row(Vexel& v, const core::LibraryItem& item, bool sound) {
    add_library_item(v, sound ? LibraryItemKind::Sound : LibraryItemKind::Music, free_library_detail::entry_of(item),
                     drawers_of(v).library.folder);
}

void add_sticker(Vexel& v, const core::LibraryItem& item) {
    add_library_item(v, LibraryItemKind::Sticker, free_library_detail::entry_of(item), drawers_of(v).library.folder);
}

void set_sticker_movement(Vexel& v, std::uint8_t preset) {
    // Stored before the selection is looked at, so the choice holds for later stickers even when
    // the function returns early below.
    imports_of(v).sticker_movement = preset;
    const auto& primary = selection_of(v).selected_clip;
    // No selection and an id no longer in the project both end at `end()`.
    const auto it = primary ? project_of(v).clips.find(*primary) : project_of(v).clips.end();
    if (it == project_of(v).clips.end()) return;
    const auto* media = it->second.get_if<core::MediaClip>();
    // Any media clip off the main track moves as a sticker does.
    if (media == nullptr) return;
    if (core::main_track_id(project_of(v)) == std::optional<std::string>(media->track_id)) return;
    edit_with_undo_motion_in_preset(v, preset);
}

}  // namespace app

namespace app {

// The mixer itself is kept for the next Listen; only the sound and its record go.
void stop_library_preview(Vexel& v) {
    if (drawers_of(v).preview_player) drawers_of(v).preview_player->stop();
    drawers_of(v).preview_sound.reset();
}

// An item still within its time stops; the same item after its time has run out plays again from
// the start; another item takes the place of the current one.
void toggle_library_preview(Vexel& v, const core::LibraryItem& item) {
    const gui::Instant now = services_of(v).app != nullptr ? services_of(v).app->now() : gui::Clock::now();
    const std::filesystem::path file = library_item_file(drawers_of(v).library, item);
    if (const auto& playing = drawers_of(v).preview_sound; playing && playing->file == item.file) {
        const bool over = playing->ends && now >= *playing->ends;
        if (!over) {
            stop_library_preview(v);
            return;
        }
    }
    stop_playback(v);
    if (!drawers_of(v).preview_player) {
        drawers_of(v).preview_player = std::make_shared<media::Mixer>(
            drawers_of(v).make_preview_player ? drawers_of(v).make_preview_player() : media::start_audio_mixer());
    }
    // An item of 0.2 seconds, or one with no length given, still gets half a second.
    const double length = item.seconds > 0.5 ? item.seconds : 0.5;  // also when it is not a number
    media::MixSource source;
    source.path = file;
    source.start = 0.0;
    source.duration = length;
    source.source_in = 0.0;
    source.speed = 1.0;
    source.volume = 1.0f;
    std::vector<media::MixSource> sources;
    sources.push_back(std::move(source));
    drawers_of(v).preview_player->play(0.0, std::move(sources));
    // The cap keeps an infinite or huge length from overflowing the clock's integer ticks; in
    // 64-bit nanoseconds, 1e9 seconds is 1e18, below the limit of about 9.2e18.
    const auto span =
        std::chrono::duration_cast<gui::Clock::duration>(std::chrono::duration<double>(std::min(length, 1e9)));
    // Replacing the record is what makes library_item_playing turn from the former item to this
    // one.
    drawers_of(v).preview_sound = ListeningItem{item.file, now + span};
}

// Touches only the file and its own buffer, so both the background job and the direct call in
// sticker_picture can use it.
std::expected<gui::BgraImage, std::string> read_addon_picture(const std::filesystem::path& file) {
    auto bytes = core::read_file_bytes(file, addon_picture_max_bytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return gui::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

std::optional<gui::Image> sticker_picture(Vexel& v, const std::filesystem::path& file) {
    // The empty entry goes in before any reading and marks the file as asked for. Later calls,
    // such as one per repaint, find it and start no second read, whether the first is still
    // running or has failed.
    auto [it, fresh] = drawers_of(v).sticker_pictures.try_emplace(file);
    if (!fresh) return it->second;
    if (services_of(v).app == nullptr) {
        if (auto picture = read_addon_picture(file)) it->second = gui::Image::from_bgra(picture->view());
        return it->second;
    }
    services_of(v)
        .app->foreground()
        .spawn(free_library_detail::sticker_picture_task(services_of(v).self, *services_of(v).app, file))
        .detach();
    // The task fills the entry later, and a call after that returns the picture.
    return std::nullopt;
}

}  // namespace app
