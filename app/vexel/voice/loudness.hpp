#pragma once
// "Even out loudness": the selected clips' sound measured on a "loudness" thread (a clip with voice
// clean-up on is measured on its cleaned copy, as it will sound) and their volumes set toward
// -14 LUFS, 400% at most, as one undo step. One job at a time; UI thread only.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view muted_only_text = "Those clips are muted, so there's no sound to level.";
inline constexpr std::string_view still_cleaning_text =
    "Still cleaning the voice. Even out loudness once that is done, so it is measured as it will sound.";

struct LoudnessItem {
    std::string clip_id;
    std::filesystem::path source;
    double source_start = 0.0;
    double source_end = 0.0;
    std::optional<std::filesystem::path> cleaned;
    float clean_amount = 0.0f;
};

// The picked media clips with sound that an edit may change (a video with split-off sound gives its linked
// audio clip, once): not on a locked track, their file has sound.
[[nodiscard]] std::vector<std::pair<std::string, const core::MediaClip*>> sound_clip_targets(const Vexel& v);

// The selected media clips with sound, in selection order; muted ones are counted, not measured.
[[nodiscard]] std::vector<LoudnessItem> loudness_items(const Vexel& v, std::size_t& muted);
// Checks and starts the job; refusals go to the status line. False when it waits for a clip's voice
// clean-up to end, and measures nothing.
bool even_out_loudness(Vexel& v);
// Each item's loudness: none where it could not be measured. A set `stop` ends it within a block of
// sound, with the results of the items measured in full.
[[nodiscard]] std::vector<LoudnessResult> measure_loudness_items(const std::vector<LoudnessItem>& items,
                                                                 std::stop_token stop = {});
// The job's result: the volumes as one undo step and the sentence that says what happened.
void finish_loudness(Vexel& v, const std::vector<LoudnessResult>& results, std::size_t muted);

}  // namespace app
