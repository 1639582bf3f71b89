#pragma once
// The one-button short maker: the chosen video is imported, the main track made to fill the tall
// frame (wide clips handed to the face-following reframe), its speech listened to, and then the
// Short clean-up pass runs and the status line says what was done.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/shorts/moments.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view nothing_brought_in_text =
    "None of those files could be brought in, so nothing was made.";

// Home's "Make my Short" (start_kind::make_short) and "Find the best moments" (start_kind::best_moments):
// the videos are asked for first, and the new project is made only once some were picked; any other
// kind is start_new_project's.
void start_short_from_home(Vexel& v, std::uint64_t kind);
// The chosen files (Home's "start-short", its drop area, VEXEL_SHORT): imported for a Short.
void make_short_from_files(Vexel& v, std::vector<std::filesystem::path> paths);
// Asks for the videos of a Short ("Make my Short", several files allowed); the answer goes on to
// `make_short_from_files`.
void choose_short_videos(Vexel& v);
// The main-track clips the short maker hands to the reframing, in start order: media clips of a
// video, not reversed, that span more than 1.05 frame widths or need a fill scale above 1.05; a
// clip whose width on the frame is unknown is never taken.
[[nodiscard]] std::vector<std::string> short_reframe_clips(const core::Project& p);
// The import of a Short's media ended with files added: fill the frame and reframe, or listen.
void short_import_ended(Vexel& v);
// The reframing the short maker asked for ended (not stopped).
void short_reframe_ended(Vexel& v, bool cancelled);
// Listens when there is speech not heard yet; else waits for the media and finishes.
void make_short_listen_step(Vexel& v);
// The listening the short maker waited for brought its words.
void short_listening_ended(Vexel& v);
// Every media clip with sound has its sound levels (the pauses are found in them).
[[nodiscard]] bool short_media_ready(const Vexel& v);
// The last step: the clean-up pass and the summary on the status line.
void make_short_finish_step(Vexel& v);
// "Your Short is ready: … Ctrl+Z undoes each step." and, for a tall video too long for the
// platforms, the note after it.
[[nodiscard]] std::string short_status_text(const core::PolishSummary& summary, const core::Project& project);

}  // namespace app
