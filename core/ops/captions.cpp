#include "core/ops/captions.hpp"

#include <algorithm>
#include <cmath>

#include "base/unicode.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/trim.hpp"

namespace core {

namespace captions_detail {

constexpr std::string_view highlight = "#ffd400";

bool has_origin(const Clip& clip, std::string_view origin) {
    const auto& o = clip.common().origin;
    return clip.is<CaptionClip>() && o && *o == origin;
}

// The first text track with exactly this name; a new one at the top when there is none.
std::string named_text_track(Project& project, std::string_view name) {
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Text && t.name == name) return t.id;
    }
    std::string id = insert_track(project, TrackKind::Text, 0);
    find_track(project, id)->name = std::string(name);
    return id;
}

CaptionClip new_caption(std::string track, double start, double duration, std::string_view origin,
                        const JsonValue& style, double y) {
    CaptionClip c;
    c.id = new_id();
    c.track_id = std::move(track);
    c.start = start;
    c.duration = duration;
    c.origin = std::string(origin);
    c.preset = std::string(origin);
    c.style = style;
    c.highlight_color = std::string(highlight);
    c.transform = Transform{};
    c.transform.x = 0.5;
    c.transform.y = y;
    c.transform.scale = 1.0;
    c.transform.rotation = 0.0;
    c.transform.opacity = 1.0;
    return c;
}

JsonValue finite_or_null(double v) { return std::isfinite(v) ? JsonValue(v) : JsonValue(); }

}  // namespace captions_detail

bool is_own_caption(const Clip& clip) {
    if (!clip.is<CaptionClip>()) return false;
    const auto& o = clip.common().origin;
    return !o || (*o != "auto" && *o != "lyrics");
}

std::string replace_auto_captions(Project& project, std::span<const CaptionChunk> chunks, const JsonValue& style) {
    using namespace captions_detail;
    double y = 0.75;
    for (const auto& [id, c] : project.clips) {
        if (is_spoken_caption(c)) {
            y = c.get_if<CaptionClip>()->transform.y;
            break;
        }
    }
    std::erase_if(project.clips, [&](const auto& entry) {
        return has_origin(entry.second, "auto") && !on_locked_track(project, entry.second);
    });
    std::vector<std::pair<double, double>> own;
    for (const auto& [id, c] : project.clips) {
        if (is_spoken_caption(c)) own.emplace_back(c.start(), c.start() + c.duration());
    }
    const std::string track = named_text_track(project, "Captions");
    // A locked captions track takes no new captions.
    if (find_track(project, track)->locked) return track;
    const double fps = effective_fps(project);
    for (const CaptionChunk& chunk : chunks) {
        double s = snap_to_frames(chunk.start, fps);
        double e = snap_to_frames(chunk.end, fps);
        for (const auto& [a, b] : own) {
            if (b - 1e-6 > s && e > a + 1e-6) {
                if (a > s) {
                    e = a;
                } else {
                    s = b;
                }
            }
        }
        if (!(s < e)) continue;
        clear_track_range(project, track, s, e);
        CaptionClip clip = new_caption(track, s, e - s, "auto", style, y);
        for (std::size_t i = 0; i < chunk.words.size(); ++i) {
            const CaptionChunk::Word& w = chunk.words[i];
            CaptionWord word;
            word.text = w.text;
            word.start = std::max(0.0, w.start - s);
            word.end = std::min(e - s, std::max(0.0, w.end - s));
            // A word that begins past a cut-back end ends where it starts, never before.
            word.start = std::min(word.start, word.end);
            if (i < chunk.sources.size()) {
                const CaptionChunk::Source& src = chunk.sources[i];
                word.extra.set("asset", JsonValue(src.asset));
                word.extra.set("srcStart", finite_or_null(src.src_start));
                word.extra.set("srcEnd", finite_or_null(src.src_end));
            }
            clip.words.push_back(std::move(word));
        }
        std::string id = clip.id;
        project.clips.insert_or_assign(std::move(id), Clip(std::move(clip)));
    }
    return track;
}

std::pair<std::string, std::size_t> replace_lyrics(Project& project, std::span<const LyricLine> lines,
                                                   const JsonValue& style, double y) {
    using namespace captions_detail;
    std::erase_if(project.clips, [&](const auto& entry) {
        return has_origin(entry.second, "lyrics") && !on_locked_track(project, entry.second);
    });
    const std::string track = named_text_track(project, "Lyrics");
    if (find_track(project, track)->locked) return {track, 0};
    const double fps = effective_fps(project);
    std::size_t count = 0;
    for (const LyricLine& line : lines) {
        const double s = snap_to_frames(std::max(line.start, 0.0), fps);
        const double e = snap_to_frames(line.end, fps);
        const std::vector<std::string_view> words = base::split_white_space(line.text);
        if (!(e > s + 1e-6) || words.empty()) continue;
        double total = 0.0;
        for (std::string_view w : words) total += lyric_word_weight(w);
        clear_track_range(project, track, s, e);
        CaptionClip clip = new_caption(track, s, e - s, "lyrics", style, y);
        clip.words = lyric_line_words(words, e - s, total);
        std::string id = clip.id;
        project.clips.insert_or_assign(std::move(id), Clip(std::move(clip)));
        ++count;
    }
    return {track, count};
}

void restyle_lyrics(Project& project, const JsonValue& style, double y) {
    for (auto& [id, c] : project.clips) {
        if (!captions_detail::has_origin(c, "lyrics") || on_locked_track(project, c)) continue;
        auto* cap = c.get_if<CaptionClip>();
        cap->style = style;
        cap->transform.y = y;
    }
}

std::vector<LyricLine> lyric_lines_from_taps(std::span<const std::string> texts, std::span<const double> taps,
                                             double last_length, std::optional<double> limit) {
    const std::size_t n = std::min(texts.size(), taps.size());
    std::vector<double> starts(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            starts[i] = taps[0];
            continue;
        }
        const double floor = starts[i - 1] + 0.3;
        starts[i] = std::isnan(floor) ? taps[i] : std::max(taps[i], floor);
    }
    std::vector<LyricLine> out;
    for (std::size_t i = 0; i < n; ++i) {
        double end = 0.0;
        if (i + 1 < n) {
            const double shortest = starts[i] + 0.2;
            end = std::isnan(shortest) ? starts[i + 1] - 0.05 : std::max(starts[i + 1] - 0.05, shortest);
        } else {
            end = starts[i] + last_length;
        }
        if (limit && !std::isnan(*limit) && !(end < *limit)) end = *limit;
        out.push_back({texts[i], starts[i], end});
    }
    return out;
}

std::vector<LyricLine> spread_lyric_lines(std::span<const std::string> texts, double from, double to) {
    double step = (to - from) / static_cast<double>(std::max<std::size_t>(texts.size(), 1));
    if (std::isnan(step) || step < 0.2) step = 0.2;
    std::vector<LyricLine> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto k = static_cast<double>(i);
        out.push_back({texts[i], from + k * step, from + (k + 1.0) * step - 0.05});
    }
    return out;
}

std::size_t own_caption_count(const Project& project) {
    return static_cast<std::size_t>(std::count_if(project.clips.begin(), project.clips.end(),
                                                  [](const auto& entry) { return is_own_caption(entry.second); }));
}

std::vector<HiddenCaptionWord> hidden_caption_words(const Project& project) {
    std::vector<HiddenCaptionWord> out;
    const JsonValue* stored = project.extra.find("hiddenCaptionWords");
    if (stored == nullptr || !stored->is_array()) return out;
    for (const JsonValue& element : stored->as_array()) {
        if (auto word = hidden_caption_word_from_json(element)) out.push_back(std::move(*word));
    }
    return out;
}

void clear_hidden_caption_words(Project& project) { (void)json_map_remove(project.extra, "hiddenCaptionWords"); }

std::vector<CaptionCue> subtitle_cues(const Project& project) { return sort_caption_cues(caption_cues(project)); }

void set_text(CaptionClip& clip, std::string_view text) {
    const std::vector<std::string_view> fresh = base::split_white_space(text);
    const std::vector<CaptionWord>& old = clip.words;
    const std::size_t n = old.size();
    const std::size_t m = fresh.size();
    if (n == m && std::equal(old.begin(), old.end(), fresh.begin(),
                             [](const CaptionWord& w, std::string_view f) { return w.text == f; })) {
        return;
    }
    // Longest common subsequence lengths of the suffixes, (n + 1) x (m + 1).
    std::vector<std::size_t> table((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = old[i].text == fresh[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<CaptionWord> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && old[i].text == fresh[j]) {
            out.push_back(old[i]);
            ++i;
            ++j;
            continue;
        }
        std::size_t oi = i;
        std::size_t nj = j;
        bool matched = false;
        while (true) {
            if (oi < n && nj < m && old[oi].text == fresh[nj]) {
                matched = true;
                break;
            }
            if (oi >= n && nj >= m) break;
            if (nj >= m) {
                ++oi;
            } else if (oi >= n) {
                ++nj;
            } else if (at(oi + 1, nj) < at(oi, nj + 1)) {
                ++nj;
            } else {
                ++oi;
            }
        }
        const std::size_t old_gap = oi - i;
        const std::size_t new_gap = nj - j;
        if (old_gap == new_gap) {
            for (std::size_t k = 0; k < new_gap; ++k) {
                CaptionWord w = old[i + k];
                w.text = std::string(fresh[j + k]);
                out.push_back(std::move(w));
            }
        } else if (new_gap > 0) {
            const double w0 = out.empty() ? 0.0 : out.back().end;
            const double limit = matched ? old[oi].start : clip.duration;
            const double step = (std::max(limit, w0) - w0) / static_cast<double>(new_gap);
            for (std::size_t k = 0; k < new_gap; ++k) {
                CaptionWord w;
                w.text = std::string(fresh[j + k]);
                w.start = w0 + static_cast<double>(k) * step;
                w.end = w0 + static_cast<double>(k + 1) * step;
                out.push_back(std::move(w));
            }
        }
        i = oi;
        j = nj;
    }
    clip.words = std::move(out);
    if (!clip.origin || *clip.origin != "lyrics") clip.origin = "edited";
}

std::vector<CaptionWord> caption_words_evenly(std::span<const std::string> words, double per_word) {
    std::vector<CaptionWord> out;
    out.reserve(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        CaptionWord w;
        w.text = words[k];
        w.start = static_cast<double>(k) * per_word;
        w.end = static_cast<double>(k + 1) * per_word;
        out.push_back(std::move(w));
    }
    return out;
}

}  // namespace core
