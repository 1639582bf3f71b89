#pragma once
// Editing the video through its words: selecting words of the transcript drawer, cutting them out with
// the cut edges moved into nearby quiet, the review lists of filler words and pauses that the person
// ticks before anything is removed, and the pause count of the drawer's "Remove pauses" button. UI
// thread; every change of the project goes through the undo wrapper.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/edit/edit_state.hpp"

namespace app {

struct Vexel;

struct ReviewPause {
    std::string_view name;
    double shortest = 0.0;  // seconds
};
inline constexpr std::array<ReviewPause, 3> review_pauses{{{"Short", 0.4}, {"Medium", 0.7}, {"Long", 1.2}}};

// The loudness of the heard clips, 20 values a second of timeline time (1.0 where none plays).
[[nodiscard]] std::vector<float> timeline_loudness(const Vexel& v);
// Each range's edges moved onto the quietest twentieth nearby when that is quiet; same length and order.
[[nodiscard]] std::vector<std::pair<double, double>> snap_cuts_to_quiet(const Vexel& v,
                                                                        std::vector<std::pair<double, double>> ranges);

// The selection counts only at the revision it was made at.
[[nodiscard]] bool word_selection_valid(const Vexel& v);
// A press on word `index` (Shift keeps the anchor of a valid selection); the playhead goes to the word.
void press_word(Vexel& v, std::size_t index, bool shift);
// The pointer moved over word `index` with the button held.
void drag_over_word(Vexel& v, std::size_t index);
void release_words(Vexel& v);

// Cuts the selected words out as one edit with undo; (seconds removed, 0) or (0, 0) when nothing was
// done. A word on a locked track refuses with the locked-track sentence.
std::pair<double, double> cut_selected_words(Vexel& v);
// "Cut" and "Bleep" with their status lines.
void cut_words_clicked(Vexel& v);
void bleep_words_clicked(Vexel& v);
// The two delete keys: words when their selection is valid (Delete only while the Words page is
// open), else the clip commands they stand for.
void delete_key_pressed(Vexel& v);
void ripple_delete_pressed(Vexel& v);

// Replaces the review list with the filler words or the pauses found now.
void open_review(Vexel& v, ReviewKind kind);
void toggle_review_tick(Vexel& v, std::size_t index);
void set_pause_length(Vexel& v, std::size_t index);
// "Remove": cuts the ticked ranges as one edit; the status line tells the seconds removed.
void apply_review(Vexel& v);
void cancel_review(Vexel& v);
// A review is shown only at the revision it was found at.
[[nodiscard]] bool review_current(const Vexel& v);
// The row: the playhead a second before the item, then playback starts, or stops when it ran.
void play_review_item(Vexel& v, std::size_t index);

// The assets whose transcript was made with another language or speech model than the one chosen
// now, each once, in clip order.
[[nodiscard]] std::vector<std::string> stale_transcript_assets(const Vexel& v);

// The pauses the drawer's button offers at the chosen length: (count, seconds), kept per revision.
[[nodiscard]] std::pair<std::size_t, double> pause_count(Vexel& v);

}  // namespace app
