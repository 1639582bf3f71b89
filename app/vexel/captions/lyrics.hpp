#pragma once
// Lyric captions: the pasted lines spread evenly over the song or timed by a tap as each line starts
// while the song plays, added as one undo step on the "Lyrics" track; their look (one of the quick
// caption looks, the entrance and leaving animations, the place in the frame), applied at once to the
// lyric captions already made. UI thread.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forms/text_style.hpp"
#include "core/json.hpp"
#include "core/passes/lyrics.hpp"

namespace app {

struct Vexel;

struct LyricPlace {
    std::string_view label;
    double y = 0.0;
};
inline constexpr std::array<LyricPlace, 3> lyric_places{{{"Top", 0.2}, {"Middle", 0.5}, {"Bottom", 0.8}}};

struct LyricMotion {
    std::string_view label;
    core::Anim in;
    core::Anim out;
};
inline constexpr std::array<LyricMotion, 9> lyric_motions{{
    {"Rolling", core::Anim::Slide, core::Anim::RollUp},
    {"Karaoke pop", core::Anim::PopWords, core::Anim::Fade},
    {"Typed", core::Anim::Typewriter, core::Anim::Fade},
    {"Letters rise", core::Anim::Rise, core::Anim::Fade},
    {"Billboard", core::Anim::Zoom, core::Anim::Fade},
    {"Teleprompter", core::Anim::Slide, core::Anim::Fade},
    {"Side swipe", core::Anim::SlideRight, core::Anim::SlideLeft},
    {"Glitch", core::Anim::Glitch, core::Anim::Glitch},
    {"Dreamy blur", core::Anim::Blur, core::Anim::Blur},
}};

// The box's lines, trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> lyric_lines(const Vexel& v);
// The selected media clip's span unless it shows a picture, else the longest clip of a sound file, else
// the whole video.
[[nodiscard]] std::pair<double, double> song_span(const Vexel& v);
// The look's style with the animation choices laid over it, and the height of the chosen place.
[[nodiscard]] core::TextStyle lyric_style(const Vexel& v);
[[nodiscard]] std::pair<core::JsonValue, double> lyric_caption_style(const Vexel& v);

void spread_lyrics_evenly(Vexel& v);
// "Tap to time it": the song plays from its start; each tap starts the next line.
void begin_lyrics_timing(Vexel& v);
void tap_lyric_line(Vexel& v);
void cancel_lyrics_timing(Vexel& v);
// The lines as the song's lyrics in place of those made before, one undo step made as edit_beside makes
// an edit; the status line tells how many once it has landed.
void apply_lyric_lines(Vexel& v, const std::vector<core::LyricLine>& lines);

void set_lyrics_look(Vexel& v, std::size_t style);
void set_lyrics_place(Vexel& v, std::size_t place);
void set_lyrics_motion(Vexel& v, std::size_t row);
void set_lyrics_anim_in(Vexel& v, core::Anim anim);
void set_lyrics_anim_out(Vexel& v, core::Anim anim);
// The lyric captions made so far take the look now chosen, as one undo step.
void restyle_lyric_captions(Vexel& v);

}  // namespace app
