#pragma once
// Drawing a screen recording's cursor track with effects: the track prepared once per track and settings
// (PreparedCursor), and what one moment shows (CursorOverlay).
//
// A PreparedCursor never changes after it is made; preview and export threads share one without locks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cursor.hpp"

namespace core {

// A stretch of source seconds during which the pointer rested.
struct StillSpan {
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const StillSpan&, const StillSpan&) = default;
};

struct Ripple {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;  // fraction of the recording's width
    double alpha = 0.0;   // 0..0.9
};

struct CursorOverlay {
    struct Pointer {
        double x = 0.0;
        double y = 0.0;
        double opacity = 1.0;  // above 0, at most 1
    };
    struct Spotlight {
        double x = 0.0;
        double y = 0.0;
        double strength = 0.0;  // above 0, at most 0.55
    };
    std::optional<Pointer> pointer;
    std::optional<Spotlight> spotlight;
    std::vector<Ripple> ripples;
};

struct PreparedCursor {
    std::vector<CursorSample> samples;  // sorted by time, smoothed when there are 3 or more
    std::vector<StillSpan> still_spans;
    std::vector<Click> clicks;  // as recorded; inferred clicks never show effects
    std::uint64_t fingerprint = 0;
    CursorFx settings;

    // `identity` is the cursor file's path; it goes into the fingerprint only.
    [[nodiscard]] static PreparedCursor make(const CursorTrack& track, const CursorFx& settings,
                                             std::string_view identity);
};

struct PreparedSamples {
    std::vector<CursorSample> samples;
    std::vector<StillSpan> still_spans;
};
[[nodiscard]] PreparedSamples prepare_cursor_samples(std::span<const CursorSample> samples);

// The overlay at `t`, the source second the clip shows (after its speed, ramp and reversal).
[[nodiscard]] CursorOverlay overlay_at(const PreparedCursor& cursor, double t);

// Full ripple radius by pointer size: 0.045 scaled by the square root of the drawing scale.
[[nodiscard]] double ripple_radius(CursorSize size);

}  // namespace core
