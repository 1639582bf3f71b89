#pragma once
// Motion presets of media clips: a ready-made in-animation ("zoom-in", "pop-in", "bounce", ...) and an
// exit ("fade-out", "slide-out-left", ...) stored by name in the clip's open keys and written out as
// ordinary transform keys. Every operation changes one clip record inside the caller's edit; none fails.
//
// Open keys used: "motionPreset", "motionOutPreset" (names), "motionRest" (the transform the keys start
// from), "motionFollow" (the clip's own x/y keys a preset rides on), "motionZoom" (zoom-in/out factor).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/motion/key_point.hpp"

namespace core {

struct MediaClip;

// In-presets: 0 "none", 1 "zoom-in" … 16 "float". 255 is what the readers answer for an unknown name
// or a clip with hand-made transform keys; it is never stored.
struct MotionInPreset {
    static constexpr std::uint8_t none = 0;
    static constexpr std::uint8_t zoom_in = 1;
    static constexpr std::uint8_t zoom_out = 2;
    static constexpr std::uint8_t last = 16;
    static constexpr std::uint8_t custom = 255;
    // 0..16 for a name of the table (exact bytes), else 255.
    [[nodiscard]] static std::uint8_t from_name(std::string_view name);
    // The stored name of 0..16; empty for any other index.
    [[nodiscard]] static std::string_view name(std::uint8_t index);
};

// Out-presets: 0 "none", 1 "fade-out" … 10 "grow-out"; 255 as above.
struct MotionOutPreset {
    static constexpr std::uint8_t none = 0;
    static constexpr std::uint8_t last = 10;
    static constexpr std::uint8_t custom = 255;
    [[nodiscard]] static std::uint8_t from_name(std::string_view name);
    [[nodiscard]] static std::string_view name(std::uint8_t index);
};

// The in- and out-preset the panels show: the stored name's index; 0 when only the other side is stored;
// 255 for an unknown name, and for a clip with transform keys but no preset name.
[[nodiscard]] std::uint8_t motion_in_preset(const MediaClip& clip);
[[nodiscard]] std::uint8_t motion_out_preset(const MediaClip& clip);

// Store the preset (0 removes the name) and rebuild the keys. An index outside the table changes nothing.
void set_motion_in_preset(MediaClip& clip, std::uint8_t index);
void set_motion_out_preset(MediaClip& clip, std::uint8_t index);

// Rebuilds the preset keys for the clip's current duration, after its start or end moved. False, and
// nothing changed, when the clip stores neither preset name.
bool reapply_motion_presets(MediaClip& clip);

// A slow zoom in or out by `amount` (used only when strictly between 1 and 3, else 1.2).
void set_zoom_motion(MediaClip& clip, bool zoom_in, double amount);

// Takes away the keys of the previous presets (indexes as stored before the change, 255 for none known)
// and writes the keys of the presets the clip now names.
void motion_to_keyframes(MediaClip& clip, std::uint8_t previous_in, std::uint8_t previous_out);

// The properties a preset pair animates: the in-preset's, then the out-preset's (repeats kept).
[[nodiscard]] std::vector<std::string_view> preset_properties(std::uint8_t in, std::uint8_t out);

}  // namespace core
