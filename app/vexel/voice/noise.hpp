#pragma once
// The noise choice of the Volume tools: no reduction, normal or strong, carried out for every
// selected clip with sound. Speech gets voice clean-up (a cleaned copy made in the background);
// other sound gets plain noise reduction from a noise profile measured on a "noise-listen" thread.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/stage/busy_source.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view noise_listen_busy_text = "Listening for the background noise\u2026";
inline constexpr std::string_view noise_reduced_text =
    "Background noise reduced. Play to hear it; Volume \u2192 Reduce noise turns it off.";
inline constexpr std::string_view still_listening_text = "Still listening to the last clip. Try again in a moment.";

struct NoiseChip {
    std::string id;
    std::string label;
    std::optional<float> amount;  // none: no reduction
    bool chosen = false;
};

// The three chips for `clip` as the Volume tools show them, with the one chosen and "Cleaning…"
// on the middle one while its cleaning runs.
[[nodiscard]] std::array<NoiseChip, 3> noise_chips(const Vexel& v, const core::Clip& clip);
// A chip's click: on = the chip has an amount and is not chosen.
void set_noise_reduction(Vexel& v, bool on, float amount, bool plain_only);
// The busy line's Stop for the listening: its reading ends at its next block and gives no answer.
void stop_noise_listen(Vexel& v);
[[nodiscard]] bool noise_listening(const Vexel& v);
// The busy box's line while the listening runs (noise_listen_busy_text); its Cancel is stop_noise_listen.
inline constexpr std::uint8_t noise_listen_busy_kind = 5;
[[nodiscard]] BusySource noise_listen_busy_source();
// The listening's answer: empties the job first, then gives every measured clip its noise profile in
// one undo step and says so, or names the last clip's failure.
void on_noise_result(Vexel& v, std::span<const NoiseResult> results, float amount);

}  // namespace app
