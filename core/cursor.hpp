#pragma once
// Cursor effects of a media clip (open key "cursorFx") and the recorded cursor track of a screen recording
// (the cursor file beside it). Neither has open keys.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace core {

struct MediaClip;

enum class CursorSize : std::uint8_t { Normal = 0, Large = 1, Huge = 2 };
enum class ClickFx : std::uint8_t { None = 0, Ripple = 1, Spotlight = 2 };

[[nodiscard]] std::string_view cursor_size_name(CursorSize s);  // "normal", "large", "huge"
[[nodiscard]] std::string_view click_fx_name(ClickFx c);        // "none", "ripple", "spotlight"

struct CursorFx {
    bool smooth = false;
    CursorSize size = CursorSize::Normal;
    ClickFx click = ClickFx::None;
    bool highlight = false;
    bool hide_still = false;  // key "hideStill"

    // Effects count as on when smooth, highlight or a click effect is set.
    [[nodiscard]] bool is_on() const { return smooth || highlight || click != ClickFx::None; }

    // {"smooth", "size", "click", "highlight", "hideStill"}.
    [[nodiscard]] JsonValue to_value() const;
    // Object (missing keys default, unknown dropped) or array of up to five values in field order.
    [[nodiscard]] static std::expected<CursorFx, std::string> from_value(JsonValue value);

    // Stores to_value() under the clip's open key "cursorFx" (in place or appended), or removes the key
    // when the effects are off.
    static void store_in_clip(MediaClip& clip, const CursorFx& fx);

    friend bool operator==(const CursorFx&, const CursorFx&) = default;
};

struct CursorSample {  // seconds from the recording's start, position as fractions of the picture
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const CursorSample&, const CursorSample&) = default;
};

struct Click {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Click&, const Click&) = default;
};

struct CursorTrack {
    std::uint32_t version = 0;
    std::vector<CursorSample> samples;
    std::vector<Click> clicks;
    bool clicks_captured = false;  // key "clicksCaptured"

    // The cursor file's text, or none when it cannot be read.
    [[nodiscard]] static std::optional<CursorTrack> from_text(std::string_view text);

    friend bool operator==(const CursorTrack&, const CursorTrack&) = default;
};

// Strict reader of a cursor file. Its nesting limit (127) also counts values it reads over.
[[nodiscard]] std::expected<CursorTrack, std::string> cursor_track_json_from_str(std::string_view text);

}  // namespace core
