/*
 * Turns the text of the lyrics box into timed caption clips and keeps the look of those clips in
 * step with the choices made for them. Both ways of timing take the lines from lyric_lines and the
 * time range from song_span, and both end in apply_lyric_lines, which replaces the earlier lyrics.
 * The tapped way runs over several calls: begin_lyrics_timing creates the list of taps and starts
 * playback, and tap_lyric_line fills that list until there is one tap for each line. The setters
 * store a choice in the view's lyrics state, then restyle the captions already there, so new and
 * old captions are styled from the same values.
 */
#include "app/vexel/captions/lyrics.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "base/unicode.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace lyrics_detail {

// The rate goes back to 1 even when nothing is playing, so a speed chosen earlier doesn't carry
// over.
void stop_playing(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    if (playback_of(v).playing) stop_playback(v);
}

// Lyric captions are known by their origin mark, not by the track they lie on.
bool any_lyrics(const core::Project& p) {
    return std::ranges::any_of(p.clips, [](const auto& c) {
        const auto* caption = c.second.template get_if<core::CaptionClip>();
        return caption != nullptr && caption->origin == "lyrics";
    });
}

}  // namespace lyrics_detail

std::vector<std::string> lyric_lines(const Vexel& v) {
    std::vector<std::string> out;
    std::string_view text = captions_of(v).lyrics.text;
    for (;;) {
        const std::size_t nl = text.find('\n');
        // With no newline left, nl is npos and substr takes the whole rest, so a last line without
        // a line break is kept. "a", an empty line and " b" give "a" and "b".
        const std::string_view trimmed = base::trim_white_space(text.substr(0, nl));
        if (!trimmed.empty()) out.emplace_back(trimmed);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

std::pair<double, double> song_span(const Vexel& v) {
    const core::Project& p = project_of(v);
    // Gives no kind for a clip that isn't media or whose asset is not in the project.
    const auto asset_kind = [&](const core::Clip& clip) -> std::optional<core::AssetKind> {
        const auto* m = clip.get_if<core::MediaClip>();
        const auto asset = m == nullptr ? p.assets.end() : p.assets.find(m->asset_id);
        if (asset == p.assets.end()) return std::nullopt;
        return asset->second.kind;
    };
    // The selected media clip is the song, unless it shows a picture.
    if (selection_of(v).selected_clip) {
        const auto it = p.clips.find(*selection_of(v).selected_clip);
        // A missing kind also differs from Image, so a selected media clip whose asset is gone
        // still counts as the song.
        if (it != p.clips.end() && it->second.is<core::MediaClip>() && asset_kind(it->second) != core::AssetKind::Image)
            return {it->second.start(), it->second.start() + it->second.duration()};
    }
    // Else the longest clip of a sound file; of equal ones the one whose id sorts later.
    const core::Clip* longest = nullptr;
    for (const auto& [id, clip] : p.clips) {
        if (asset_kind(clip) != core::AssetKind::Audio) continue;
        if (longest == nullptr || clip.duration() >= longest->duration()) longest = &clip;
    }
    if (longest != nullptr) return {longest->start(), longest->start() + longest->duration()};
    return {0.0, core::duration(p)};
}

core::TextStyle lyric_style(const Vexel& v) {
    const std::vector<core::CaptionStylePreset> catalogue = caption_style_choices(current_brand_kit(v));
    core::TextStyle style;
    // The stored look is an index that set_lyrics_look doesn't check, so it is checked here: with
    // 5 looks, index 7 falls back to look 0. An empty catalogue leaves the default style.
    if (!catalogue.empty())
        style = catalogue[captions_of(v).lyrics.style < catalogue.size() ? captions_of(v).lyrics.style : 0].style;
    // An animation not chosen yet leaves the look's own in place.
    if (captions_of(v).lyrics.anim_in) style.anim_in = *captions_of(v).lyrics.anim_in;
    if (captions_of(v).lyrics.anim_out) style.anim_out = *captions_of(v).lyrics.anim_out;
    return style;
}

std::pair<core::JsonValue, double> lyric_caption_style(const Vexel& v) {
    return {lyric_style(v).to_value(), lyric_places[std::min<std::size_t>(captions_of(v).lyrics.place, 2)].y};
}

void apply_lyric_lines(Vexel& v, const std::vector<core::LyricLine>& lines) {
    const auto [style, y] = lyric_caption_style(v);
    // The old lyrics are looked for among every clip: made as edit_beside makes an edit, and told once
    // it has landed.
    edit_beside_with<std::size_t>(
        v, [lines, style, y](core::Project& p) { return core::replace_lyrics(p, lines, style, y).second; },
        [](Vexel& x, std::size_t made) {
            if (made == 1) set_status_str(x, "Lyrics added: 1 line. Undo takes it away.");
            else if (made > 0) set_status(x, fmt::format("Lyrics added: {} lines. Undo takes them away.", made));
            else set_status_str(x, "No lyrics were made.");
        });
}

void spread_lyrics_evenly(Vexel& v) {
    const std::vector<std::string> lines = lyric_lines(v);
    if (lines.empty()) {
        set_status_str(v, "Paste the lyrics first.");
        return;
    }
    const auto [start, end] = song_span(v);
    // A span under half a second, such as 10.0 to 10.4, is refused. The negated test refuses a NaN
    // length too.
    if (!(end - start >= 0.5)) {
        set_status_str(v, "Add the song to the timeline first.");
        return;
    }
    apply_lyric_lines(v, core::spread_lyric_lines(lines, start, end));
}

void begin_lyrics_timing(Vexel& v) {
    if (lyric_lines(v).empty()) {
        set_status_str(v, "Paste the lyrics first.");
        return;
    }
    const auto [start, end] = song_span(v);
    if (!(end - start >= 0.5)) {
        set_status_str(v, "Add the song to the timeline first.");
        return;
    }
    LyricsState& l = captions_of(v).lyrics;
    // The span is fixed here, so selecting another clip during the timing doesn't move the end
    // that the last tap uses.
    l.song_start = start;
    l.song_end = end;
    // An empty list means a timing is running, while no list means none is. Starting again drops
    // the taps of an unfinished round.
    l.taps.emplace();
    // Playback stops before the seek and starts after it, so the song is heard from its start at
    // normal speed.
    lyrics_detail::stop_playing(v);
    (void)seek_to(v, start);
    start_playback(v, 1.0);
}

void tap_lyric_line(Vexel& v) {
    LyricsState& l = captions_of(v).lyrics;
    // The box is read again at each tap, so editing the text during the timing changes how many
    // taps are needed.
    const std::vector<std::string> lines = lyric_lines(v);
    if (!playback_of(v).playing) {
        l.taps.reset();
        set_status_str(v,
                       "The song stopped, so the timing was cancelled. Start again with \u201cTap to time it\u201d.");
        return;
    }
    if (!l.taps) return;
    l.taps->push_back(playback_of(v).playhead);
    // With 3 lines the first two taps return here, and the third goes on to make the captions.
    if (l.taps->size() < lines.size()) return;
    // The taps are moved out before the reset, which destroys the list they were in.
    const std::vector<double> taps = std::move(*l.taps);
    l.taps.reset();
    lyrics_detail::stop_playing(v);
    apply_lyric_lines(v, core::lyric_lines_from_taps(lines, taps, 4.0, l.song_end));
}

// The taps so far are dropped and no caption is made or changed.
void cancel_lyrics_timing(Vexel& v) {
    captions_of(v).lyrics.taps.reset();
    lyrics_detail::stop_playing(v);
}

void restyle_lyric_captions(Vexel& v) {
    // Without lyric captions there is nothing to restyle, so picking a look beforehand adds no
    // undo step.
    if (!lyrics_detail::any_lyrics(project_of(v))) return;
    const auto [style, y] = lyric_caption_style(v);
    edit_with_undo(v, [&](core::Project& p) { core::restyle_lyrics(p, style, y); });
}

void set_lyrics_look(Vexel& v, std::size_t style) {
    captions_of(v).lyrics.style = style;
    restyle_lyric_captions(v);
}

void set_lyrics_place(Vexel& v, std::size_t place) {
    captions_of(v).lyrics.place = std::min<std::size_t>(place, 2);
    restyle_lyric_captions(v);
}

void set_lyrics_motion(Vexel& v, std::size_t row) {
    // A row past the table is ignored, unlike a place, which is clamped to the last one.
    if (row >= lyric_motions.size()) return;
    // Both animations are stored before the single restyle, so one pick makes one edit. Row 0
    // stores Slide and RollUp.
    captions_of(v).lyrics.anim_in = lyric_motions[row].in;
    captions_of(v).lyrics.anim_out = lyric_motions[row].out;
    restyle_lyric_captions(v);
}

// Replaces only the entrance, so the leaving animation of a motion picked earlier stays.
void set_lyrics_anim_in(Vexel& v, core::Anim anim) {
    captions_of(v).lyrics.anim_in = anim;
    restyle_lyric_captions(v);
}

void set_lyrics_anim_out(Vexel& v, core::Anim anim) {
    captions_of(v).lyrics.anim_out = anim;
    restyle_lyric_captions(v);
}

}  // namespace app
