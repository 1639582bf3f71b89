/*
 * Turns the words spoken on a project's timeline into caption clips, places lyric lines as
 * captions, and rewrites caption text by hand. Automatic captions go through build_captions, which
 * retimes existing captions, groups the words that are neither hidden nor under an edited caption
 * into lines, and passes the plan to place_auto_captions. A clip's origin string steers
 * everything: "auto" captions are replaced on a rebuild, "lyrics" captions belong to the lyrics
 * functions, and any other caption counts as edited and is worked around. After an edit,
 * refresh_auto_captions compares the project before and after and rebuilds only when the placed
 * words differ. Captions on locked tracks are neither retimed, replaced nor restyled here.
 */
#include "core/ops/captions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/transcript.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/caption_words.hpp"

namespace core {

namespace captions_detail {

constexpr std::string_view highlight = "#ffd400";

// A caption without an origin matches no name, so it is never taken for an automatic or a lyrics
// caption.
bool has_origin(const Clip& clip, std::string_view origin) {
    const auto& o = clip.common().origin;
    return clip.is<CaptionClip>() && o && *o == origin;
}

// The caption comes back with a fresh id and no words; the caller fills those in. The origin also
// serves as the preset name. place_auto_captions overwrites the id when it finds an earlier
// caption to reuse.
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

// Null stands in for NaN and infinity, which JSON numbers can't hold. It also keeps
// words_as_planned working: NaN never equals NaN, but two nulls compare equal.
JsonValue finite_or_null(double v) { return std::isfinite(v) ? JsonValue(v) : JsonValue(); }

// A word whose last character closes a caption: . ! ? , : ; and their Devanagari, CJK, fullwidth and
// Arabic kin, and the ellipsis.
bool ends_caption(std::string_view text) {
    if (text.empty()) return false;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so stepping back
    // over those finds where the last character begins. For the three-byte ellipsis this goes back
    // two bytes. A word that ends in a closing quote after its full stop does not close the
    // caption, since only the last character counts.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    switch (base::decode_utf8_at(text, at).value) {
    case U'.':
    case U'!':
    case U'?':
    case U',':
    case U':':
    case U';':
    case 0x0964:
    case 0x0965:
    case 0x3002:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF0C:
    case 0xFF1A:
    case 0xFF1B:
    case 0x3001:
    case 0x060C:
    case 0x061B:
    case 0x061F:
    case 0x2026: return true;
    default: return false;
    }
}

// The clips of one track by start, kept up to date while captions are placed on it, so emptying
// each caption's span looks at the clips near it instead of at every clip of the project. Does what
// clear_track_range does.
// The words place_auto_captions gives a caption, compared with a caption's own without making them.
bool words_as_planned(const std::vector<CaptionWord>& words, const PlannedCaption& chunk, double s, double d) {
    // These checks mirror the word loop of place_auto_captions: the same clamping of times, the
    // same extra keys in the same order. Change one and the other must follow, or no earlier
    // caption would be recognised and each rebuild would hand out new ids.
    if (words.size() != chunk.words.size()) return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PlannedCaption::Word& w = chunk.words[i];
        const CaptionWord& had = words[i];
        // Times in a caption count from its own start. With s = 10 and d = 1, a word at 10.9 to
        // 11.3 is expected as 0.9 to 1.0.
        const double end = std::min(d, std::max(0.0, w.end - s));
        const double start = std::min(std::max(0.0, w.start - s), end);
        // Written as a negated equality so that a NaN on either side counts as a difference.
        if (had.text != w.text || !(had.start == start) || !(had.end == end)) return false;
        // A plan may hold fewer sources than words. A word without a source gets no extra members
        // when made, so an old word that has some is not the same.
        if (i >= chunk.sources.size()) {
            if (!had.extra.empty()) return false;
            continue;
        }
        const PlannedCaption::Source& src = chunk.sources[i];
        // Exactly these three members are allowed; an old word that carries anything more is made
        // afresh, so the extra member does not live on in an automatic caption.
        if (had.extra.size() != 3) return false;
        const JsonMember& asset = had.extra.at_index(0);
        const JsonMember& from = had.extra.at_index(1);
        const JsonMember& to = had.extra.at_index(2);
        if (asset.first != "asset" || !asset.second.is_string() || asset.second.as_string() != src.asset) return false;
        if (from.first != "srcStart" || !(from.second == finite_or_null(src.src_start))) return false;
        if (to.first != "srcEnd" || !(to.second == finite_or_null(src.src_end))) return false;
    }
    return true;
}

// The id and words of an earlier automatic caption at the same start whose words are those the plan
// gives (its other fields are made afresh); taken out of `before`.
std::optional<std::pair<std::string, std::vector<CaptionWord>>> take_same_caption(
    std::multimap<double, CaptionClip>& before, const CaptionClip& made, const PlannedCaption& chunk) {
    // The start has to match exactly, which works because both starts were snapped to frames.
    // Several captions can share a start, hence the walk over the equal range.
    auto [it, end] = before.equal_range(made.start);
    for (; it != end; ++it) {
        CaptionClip& old = it->second;
        if (!words_as_planned(old.words, chunk, made.start, made.duration)) continue;
        // The id and words are moved out before the entry is erased. Erasing it means that two
        // chunks with the same words at the same start can't both take one id.
        std::pair<std::string, std::vector<CaptionWord>> taken{std::move(old.id), std::move(old.words)};
        before.erase(it);
        return taken;
    }
    return std::nullopt;
}

// An index by start time over one track. Whoever changes the track's clips while it is in use must
// report it: place_auto_captions calls add after each insert, and clear updates the index for the
// clips it cuts itself.
class TrackSpans {
public:
    TrackSpans(const Project& project, std::string_view track) {
        for (const auto& [id, clip] : project.clips)
            if (clip.track_id() == track) add(clip, id);
    }

    void add(const Clip& clip, const std::string& id) {
        const double s = clip.start();
        const double d = clip.duration();
        if (!std::isfinite(s) || !std::isfinite(d)) {
            odd_.push_back(id);  // looked at by every clear, as the walk over the track would
            return;
        }
        // Holds the id and not a pointer to the clip, so clear looks the clip up again in the
        // project before it touches it.
        by_start_.emplace(s, id);
        longest_ = std::max(longest_, d);
    }

    // Empties the span from `from` to `to` on the track. Clips inside it are erased, clips that
    // overhang one edge are trimmed to that edge, and a clip that covers it all is split. Clearing
    // 2 to 3 under a clip at 1 to 5 leaves 1 to 2 and 3 to 5.
    void clear(Project& project, double from, double to) {
        // The ids are collected first because the loop below erases from and adds to by_start_,
        // which would upset a walk over it.
        std::vector<std::string> near = odd_;
        // A clip that reaches past `from` can't start earlier than `from` minus the longest
        // duration, so the search may begin there; the extra second is slack. With from = 60 and
        // longest_ = 4 it begins at 55.
        for (auto it = by_start_.lower_bound(from - longest_ - 1.0); it != by_start_.end() && it->first < to; ++it)
            near.push_back(it->second);
        for (const std::string& id : near) {
            const auto it = project.clips.find(id);
            if (it == project.clips.end()) continue;
            const double s = it->second.start();
            const double e = s + it->second.duration();
            // Clips that merely touch the span, or overlap it by no more than a millionth of a
            // second, are left as they are. Neighbouring captions share an edge, and rounding must
            // not make them cut each other.
            if (s >= to - 1e-6 || e <= from + 1e-6) continue;
            // Has to come before any trim: forget finds the entry by the clip's current start, and
            // a trim at the front would change that.
            forget(it->second, id);
            if (s >= from - 1e-6 && e <= to + 1e-6) {
                project.clips.erase(it);
            } else if (s >= from - 1e-6) {
                trim_start_to(it->second, to);
                add(it->second, id);
            } else if (e > to + 1e-6) {
                // The split at `from` makes a second clip, whose front is then cut away up to
                // `to`. Both pieces are looked up again by id and both go back into the index.
                const std::string right = split_clip(project, id, from);
                trim_start_to(project.clips.at(right), to);
                add(project.clips.at(id), id);
                add(project.clips.at(right), right);
            } else {
                trim_end_to(it->second, from);
                add(it->second, id);
            }
        }
    }

private:
    // Several clips can share a start, so the id picks out the one entry to remove.
    void forget(const Clip& clip, const std::string& id) {
        std::erase(odd_, id);
        auto [a, b] = by_start_.equal_range(clip.start());
        for (; a != b; ++a)
            if (a->second == id) {
                by_start_.erase(a);
                return;
            }
    }

    std::multimap<double, std::string> by_start_;  // finite starts only
    std::vector<std::string> odd_;
    // Only ever grows. Removing or trimming the longest clip leaves it too large, which makes the
    // search in clear wider but never lets it miss a clip.
    double longest_ = 0.0;
};

// The project with every clip that a cut made out of one joined back to it: pieces of one file on one
// track, end to start, whose source runs on at the same speed. A split alone then leaves the words on
// the timeline exactly as they were, a word across the cut included.
Project with_cut_pieces_joined(const Project& project) {
    // The clips are read where the project holds them; only a piece that others join is copied. Pieces
    // of a file without words place none, joined or not.
    std::vector<const MediaClip*> plain;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.get_if<MediaClip>();
        if (m != nullptr && !is_reversed(*m) && !is_freeze(*m) && !ramp_points(*m) &&
            project.transcripts.contains(m->asset_id))
            plain.push_back(m);
    }
    // Pieces of one track must stand next to each other in time order for the joining loop. Starts
    // are compared by a total order because a plain less-than gives no valid sort order once a NaN
    // is among them.
    std::ranges::sort(plain, [](const MediaClip* a, const MediaClip* b) {
        return a->track_id != b->track_id ? a->track_id < b->track_id : base::ieee_total_less(a->start, b->start);
    });
    std::vector<std::pair<std::string, double>> lengths;
    std::vector<std::string> joined;
    // Each round starts at a piece that joins nothing before it and takes in as many followers as
    // fit, then goes on from the first that did not fit.
    for (std::size_t i = 0; i < plain.size();) {
        const MediaClip* left = plain[i];
        double duration = left->duration;
        std::size_t j = i + 1;
        for (; j < plain.size(); ++j) {
            const MediaClip* right = plain[j];
            const double end = left->start + duration;
            // The source position must run on as well as the timeline. A left piece at 0 lasting 2
            // at speed 2 from source 1 has used the source up to 5, so the next must start at 2
            // and read from 5. `duration` is the length joined so far, so a third piece is held
            // against the whole run.
            if (right->track_id != left->track_id || right->asset_id != left->asset_id || right->speed != left->speed ||
                std::abs(right->start - end) > 1e-6 ||
                std::abs(right->source_in - (left->source_in + duration * left->speed)) > 1e-6)
                break;
            duration = right->start + right->duration - left->start;
            joined.push_back(right->id);
        }
        if (j > i + 1) lengths.emplace_back(left->id, duration);
        i = j;
    }
    // The copy is changed only now, by id, because `plain` points into the original project. The
    // first piece of a run is stretched over the whole run and the others are erased.
    Project out = project;
    for (const auto& [id, duration] : lengths) out.clips.at(id).common().duration = duration;
    for (const std::string& id : joined) out.clips.erase(id);
    return out;
}

// Timed lyric words as the lines the lyrics operation places, one line per word.
std::vector<LyricLine> lines_of(std::vector<CaptionWord> words) {
    std::vector<LyricLine> out;
    out.reserve(words.size());
    for (CaptionWord& w : words) out.push_back({std::move(w.text), w.start, w.end});
    return out;
}

}  // namespace captions_detail

std::vector<TimelineWord> placed_spoken_words(const Project& project) {
    // No file has words: none are placed, whatever the clips.
    if (project.transcripts.empty()) return {};
    std::vector<TimelineWord> words = timeline_words(captions_detail::with_cut_pieces_joined(project));
    // Clip ids are emptied so that a word that merely moved to another clip, as after a split,
    // does not differ for that reason when auto_captions_stale compares two projects.
    for (TimelineWord& w : words) w.clip_id.clear();
    return words;
}

// A caption with no origin at all counts as edited, so a rebuild keeps it and leaves its time free
// of automatic captions.
bool is_edited_caption(const Clip& clip) {
    if (!clip.is<CaptionClip>()) return false;
    const auto& o = clip.common().origin;
    return !o || (*o != "auto" && *o != "lyrics");
}

// Moves captions to where their words now sound. Only captions with at least one word that carries
// a source anchor take part; the others keep their times. A caption none of whose words can be
// found any more is removed. With keep_auto_times, automatic captions keep their times but can
// still be removed.
void retime_anchored_captions(Project& project, bool keep_auto_times) {
    const std::vector<TimelineWord> placed = timeline_words(project);
    const CaptionWordIndex index(placed);
    const double fps = effective_fps(project);
    // Captions to delete are noted here and erased after the loop, since the loop is walking the
    // same clip map.
    std::vector<std::string> gone;
    using Span = std::pair<double, double>;
    for (auto& [id, clip] : project.clips.edit_all()) {
        auto* c = clip.get_if<CaptionClip>();
        if (c == nullptr || c->words.empty() || on_locked_track(project, clip)) continue;
        const std::size_t n = c->words.size();
        std::vector<std::optional<Span>> at(n);
        bool anchored = false;
        for (std::size_t i = 0; i < n; ++i) {
            anchored = anchored || source_anchor(c->words[i]).has_value();
            const WordSpanMatch m = index.match(c->words[i]);
            if (m.matched) at[i] = Span{m.start, m.end};
        }
        if (!anchored) continue;
        const auto first = std::find_if(at.begin(), at.end(), [](const auto& p) { return p.has_value(); });
        if (first == at.end()) {
            gone.push_back(id);
            continue;
        }
        if (keep_auto_times && captions_detail::has_origin(clip, "auto"))
            continue;  // on an unlocked track: checked above
        const auto f = static_cast<std::size_t>(first - at.begin());
        // The search for the last placed word needs no lower bound: a first placed word was found
        // above, so it stops there at the latest.
        std::size_t l = n - 1;
        while (!at[l]) --l;
        // Words without a place share the gap they stand in, from the places as found.
        std::vector<Span> pos(n);
        // Places found words directly and gathers each stretch of unfound ones, from a up to but
        // not including b, to be spread evenly over the gap.
        for (std::size_t i = 0; i < n;) {
            if (at[i]) {
                pos[i] = *at[i];
                ++i;
                continue;
            }
            const std::size_t a = i;
            while (i < n && !at[i]) ++i;
            const std::size_t b = i;
            const double m = static_cast<double>(b - a);
            double lo = 0.0;
            double hi = 0.0;
            // Unfound words before the first found one end where that one starts and get the lead
            // they had in the caption, but at least 0.05 seconds each. Two such words before a
            // word now at 5.0 that stood 0.4 into the caption take 4.6 to 4.8 and 4.8 to 5.0.
            if (a == 0) {
                hi = at[f]->first;
                lo = hi - std::fmax(c->words[f].start, 0.05 * m);
            } else if (b == n) {
                // Unfound words at the end use the time the caption had left after its last found
                // word, again with at least 0.05 seconds each.
                lo = at[l]->second;
                const double tail = std::fmax(c->duration - c->words[l].end, 0.0);
                hi = lo + std::fmax(tail, 0.05 * m);
            } else {
                lo = at[a - 1]->second;
                hi = at[b]->first;
            }
            // Between two found words the gap may be nothing or even negative. The step is then
            // zero and the words get no length instead of running backwards.
            const double step = std::fmax(hi - lo, 0.0) / m;
            for (std::size_t k = 0; k < b - a; ++k) {
                pos[a + k] = {lo + static_cast<double>(k) * step, lo + static_cast<double>(k + 1) * step};
            }
        }
        // The caption spans from the earliest start to the latest end of its words, not from first
        // to last word, because a re-cut timeline can put the words in another order.
        double s0 = std::numeric_limits<double>::infinity();
        double e0 = 0.0;
        for (const Span& p : pos) {
            s0 = std::fmin(s0, p.first);
            e0 = std::fmax(e0, p.second);
        }
        s0 = std::fmax(s0, 0.0);
        const double s = snap_to_frames(s0, fps);
        double e = snap_to_frames(e0, fps);
        // After snapping, start and end can fall on the same frame. A millionth of a second keeps
        // the duration above zero, and keeps the clamp below valid, whose upper bound must not be
        // under its lower one.
        if (e < s + 0.000001) e = s + 0.000001;
        const double d = e - s;
        for (std::size_t i = 0; i < n; ++i) {
            // Times go back to counting from the caption's start. Snapping can move that start
            // past a word's own, so the difference is held at zero or more.
            c->words[i].start = std::fmax(pos[i].first - s, 0.0);
            c->words[i].end = std::clamp(pos[i].second - s, 0.0, d);
        }
        c->start = s;
        c->duration = d;
    }
    for (const std::string& id : gone) project.clips.erase(id);
}

// Cuts a run of words into captions. Words keep their order and none is dropped, which
// build_captions relies on to match them with their sources again.
std::vector<CaptionLine> group_caption_lines(std::span<const SpeechWord> words, std::size_t most_words,
                                             double longest) {
    std::vector<CaptionLine> out;
    CaptionLine current;
    // Does nothing when no words are waiting, so it can be called after a closing mark and once
    // more at the end without making an empty caption.
    const auto close = [&] {
        if (current.words.empty()) return;
        current.start = current.words.front().start;
        current.end = current.words.back().end;
        out.push_back(std::move(current));
        current = {};
    };
    for (const SpeechWord& w : words) {
        // Checked before the word is added: a full caption, a pause over 0.6 seconds or a caption
        // that would grow too long starts a new one. The first word is always taken, so a single
        // word longer than `longest` still gets a caption of its own.
        if (!current.words.empty() && (current.words.size() >= most_words || w.start - current.words.back().end > 0.6 ||
                                       w.end - current.words.front().start > longest)) {
            close();
        }
        current.words.push_back(w);
        if (captions_detail::ends_caption(w.text)) close();
    }
    close();
    // A gap under 0.3 seconds would show as a flicker, so the earlier caption stays until the next
    // begins: an end at 1.0 before a start at 1.2 becomes 1.2. An overlap is cut back to the next
    // start in the same way.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i + 1].start - out[i].end < 0.3) out[i].end = out[i + 1].start;
    }
    return out;
}

namespace captions_detail {

// build_caption_clips, from every spoken word on the timeline.
std::size_t build_captions(Project& project, std::size_t words_at_a_time, bool clear_hidden) {
    // Must happen before the list is read on the next line, otherwise the words meant to come back
    // would stay hidden for this rebuild.
    if (clear_hidden) clear_hidden_caption_words(project);
    const std::vector<HiddenCaptionWord> hidden = hidden_caption_words(project);
    // Edited captions have to be at their new places before their spans are gathered as blocked.
    // Automatic ones keep their times here because they are replaced below.
    retime_anchored_captions(project, true);
    std::vector<std::pair<double, double>> blocked;
    for (const auto& [id, clip] : project.clips) {
        if (is_edited_caption(clip)) blocked.emplace_back(clip.start(), clip.start() + clip.duration());
    }
    const std::vector<TimelineWord> words = timeline_words(project);
    const auto is_hidden = [&](const TimelineWord& w) {
        return std::any_of(hidden.begin(), hidden.end(), [&](const HiddenCaptionWord& h) {
            // Source times are compared within a millisecond, as the stored ones need not be equal
            // to the last digit.
            return h.asset == w.asset_id && std::abs(w.src_start - h.src_start) < 0.001 &&
                   std::abs(w.src_end - h.src_end) < 0.001;
        });
    };
    const auto is_blocked = [&](const TimelineWord& w) {
        // The middle of the word decides. A word at 1.0 to 1.4 has its middle at 1.2: a caption
        // that ends at 1.2 does not block it, one that starts at 1.2 does.
        const double m = (w.start + w.end) * 0.5;
        return std::any_of(blocked.begin(), blocked.end(), [&](const auto& b) { return b.first <= m && m < b.second; });
    };
    // Runs of kept words: no caption reaches across a hidden word or an edited caption.
    std::vector<std::vector<const TimelineWord*>> runs(1);
    for (const TimelineWord& w : words) {
        if (is_hidden(w) || is_blocked(w)) {
            // A new run is opened only if the last one has words, so several dropped words in a
            // row make a single break.
            if (!runs.back().empty()) runs.emplace_back();
        } else {
            runs.back().push_back(&w);
        }
    }
    const double longest = words_at_a_time == 1 ? 0.8 : 2.2;
    std::vector<PlannedCaption> planned;
    for (const auto& run : runs) {
        std::vector<SpeechWord> heard;
        heard.reserve(run.size());
        for (const TimelineWord* w : run) heard.push_back({w->text, w->start, w->end});
        // Counts through the run across all its lines, pairing each grouped word with the timeline
        // word it came from, because SpeechWord carries no source times.
        std::size_t next = 0;
        for (CaptionLine& g : group_caption_lines(heard, words_at_a_time, longest)) {
            PlannedCaption p;
            p.start = g.start;
            p.end = g.end;
            for (SpeechWord& w : g.words) {
                const TimelineWord& src = *run[next++];
                p.words.push_back({std::move(w.text), w.start, w.end});
                p.sources.push_back({src.asset_id, src.src_start, src.src_end});
            }
            planned.push_back(std::move(p));
        }
    }
    // The look of the first spoken caption found is carried over. It must be read before
    // place_auto_captions, which erases the old automatic captions; with none found the style is
    // an empty object.
    JsonValue style = JsonValue(JsonObject{});
    for (const auto& [id, clip] : project.clips) {
        if (is_spoken_caption(clip)) {
            style = clip.get_if<CaptionClip>()->style;
            break;
        }
    }
    (void)place_auto_captions(project, planned, style);
    return count_edited_captions(project);
}

}  // namespace captions_detail

// Returns the number of edited captions in the project, not the number of captions made. With
// clear_hidden, words that were hidden before get captions again.
std::size_t build_caption_clips(Project& project, std::size_t words_at_a_time, bool clear_hidden) {
    return captions_detail::build_captions(project, words_at_a_time, clear_hidden);
}

namespace {

// What placing the words reads of a media clip (the joins of cut pieces, the heard span, silence).
bool heard_alike(const MediaClip& a, const MediaClip& b) {
    // Volume counts only as silent or not: going from 0.9 to 0.5 moves no word, going from 0.5 to
    // 0 does.
    return a.track_id == b.track_id && a.start == b.start && a.duration == b.duration && a.asset_id == b.asset_id &&
           a.source_in == b.source_in && a.speed == b.speed && a.audio_muted == b.audio_muted &&
           (a.volume <= 0.0) == (b.volume <= 0.0) && is_reversed(a) == is_reversed(b) && is_freeze(a) == is_freeze(b) &&
           a.speed_ramp == b.speed_ramp;
}

// What placing the words reads of the tracks: whether the track a clip names is there and muted. A track
// renamed, locked, hidden or moved places every word where it was; one muted or unmuted silences or
// sounds its clips; one added or taken away changes only the clips that name it, which are looked for.
bool tracks_heard_alike(const Project& before, const Project& after) {
    if (before.tracks == after.tracks) return true;
    // Tracks found on both sides are taken out of this map, so what is left at the end are the
    // tracks that were removed. The views borrow the ids from the two projects, which outlive
    // them.
    std::map<std::string_view, bool> was;
    for (const Track& t : before.tracks) was.emplace(t.id, t.muted);
    std::set<std::string_view> came_or_went;
    for (const Track& t : after.tracks) {
        const auto it = was.find(t.id);
        if (it == was.end()) {
            came_or_went.insert(t.id);
            continue;
        }
        if (it->second != t.muted) return false;
        was.erase(it);
    }
    for (const auto& [id, muted] : was) came_or_went.insert(id);
    if (came_or_went.empty()) return true;
    const std::vector<std::string_view> named(came_or_went.begin(), came_or_went.end());
    // Adding or removing a track matters only if a media clip names it, on either side. Deleting
    // an empty track therefore leaves the words alike.
    return !before.clips.any_on_tracks(named, ClipKind::Media) && !after.clips.any_on_tracks(named, ClipKind::Media);
}

// The words are placed from what the media clips say of their sound, the tracks, the transcripts and
// the fixes the spoken captions' words carry: a change of nothing else (a clip's picture, a caption's
// place or look, a title) moves none, and is seen from the clips that changed, without placing them.
bool words_placed_alike(const Project& before, const Project& after) {
    if (!tracks_heard_alike(before, after)) return false;
    return ClipMap::each_difference(before.clips, after.clips, [](const auto* was, const auto* now) {
        const MediaClip* mw = was != nullptr ? was->second.template get_if<MediaClip>() : nullptr;
        const MediaClip* mn = now != nullptr ? now->second.template get_if<MediaClip>() : nullptr;
        // A media clip that was added, removed or turned into another kind counts as a change, and
        // so does one that is heard differently.
        if (mw != nullptr || mn != nullptr) return mw != nullptr && mn != nullptr && heard_alike(*mw, *mn);
        const bool spoken_was = was != nullptr && is_spoken_caption(was->second);
        const bool spoken_now = now != nullptr && is_spoken_caption(now->second);
        if (!spoken_was && !spoken_now) return true;
        return spoken_was && spoken_now &&
               was->second.template get_if<CaptionClip>()->words == now->second.template get_if<CaptionClip>()->words;
    });
}

}  // namespace

// Goes from cheap to costly: without captions, or with nothing changed that could move a word, it
// answers before any words are placed. A changed transcript also gives false, so such a change
// alone makes refresh_auto_captions rebuild nothing.
bool auto_captions_stale(const Project& before, const Project& after) {
    if (!after.clips.any_of_kind(ClipKind::Caption)) return false;
    if (before.transcripts == after.transcripts && words_placed_alike(before, after)) return false;
    if (std::none_of(after.clips.begin(), after.clips.end(),
                     [](const auto& entry) { return is_spoken_caption(entry.second); })) {
        return false;
    }
    if (before.transcripts != after.transcripts) return false;
    // Every spoken word counts; a cut that leaves the sound playing as it did (a split) changes no
    // word, so the captions keep their words and times.
    return !transcript_words_eq(placed_spoken_words(before), placed_spoken_words(after));
}

std::size_t words_at_a_time(std::size_t choice) {
    static constexpr std::array<std::size_t, 3> words{1, 3, 6};
    // Choices 0, 1 and 2 give 1, 3 and 6 words; a larger choice counts as the last.
    return words[std::min(choice, words.size() - 1)];
}

// `before` is the project as it was ahead of the edit. Hidden words stay hidden in this rebuild.
// Returns whether the captions were rebuilt.
bool refresh_auto_captions(const Project& before, Project& project, std::size_t words_per_caption) {
    if (!auto_captions_stale(before, project)) return false;
    (void)captions_detail::build_captions(project, words_per_caption, false);
    return true;
}

// Replaces the automatic captions on unlocked tracks with the planned ones and returns the id of
// the captions track. Spoken captions that remain keep their time: planned captions are cut back
// around them.
std::string place_auto_captions(Project& project, std::span<const PlannedCaption> chunks, const JsonValue& style) {
    using namespace captions_detail;
    // The height is taken from the first spoken caption before any is erased, so a caption
    // position the user chose survives the rebuild.
    double y = 0.75;
    for (const auto& [id, c] : project.clips) {
        if (is_spoken_caption(c)) {
            y = c.get_if<CaptionClip>()->transform.y;
            break;
        }
    }
    // The automatic captions go; each is kept aside, so a caption planned with the words it already
    // has keeps its id and words instead of making them again (new words touch only their captions).
    std::multimap<double, CaptionClip> before;
    for (auto it = project.clips.begin(); it != project.clips.end();) {
        if (!has_origin(it->second, "auto") || on_locked_track(project, it->second)) {
            ++it;
            continue;
        }
        // Only finite starts go in: a NaN key would break the ordering of the multimap.
        if (const CaptionClip* c = it->second.get_if<CaptionClip>(); c != nullptr && std::isfinite(c->start))
            before.emplace(c->start, *c);
        it = project.clips.erase(it);
    }
    // Taken after the erase above, so it holds only captions that stay. Taken earlier, the old
    // automatic captions would push out their own replacements.
    const std::vector<TimeSpan> own = spoken_caption_spans(project);
    const std::string track = named_text_track(project, "Captions");
    // A locked captions track takes no new captions.
    if (find_track(project, track)->locked) return track;
    const double fps = effective_fps(project);
    TrackSpans spans(project, track);
    for (const PlannedCaption& chunk : chunks) {
        double s = snap_to_frames(chunk.start, fps);
        double e = snap_to_frames(chunk.end, fps);
        for (const auto& [a, b] : own) {
            // Overlap with a caption that stays is cut away from one side. A plan at 1 to 3
            // becomes 1 to 2 against one at 2 to 4, and 1.5 to 3 against one at 0.5 to 1.5.
            // Against one at 1.5 to 2, in its middle, only 1 to 1.5 remains.
            if (b - 1e-6 > s && e > a + 1e-6) {
                if (a > s) {
                    e = a;
                } else {
                    s = b;
                }
            }
        }
        // Drops captions that were covered entirely or fell onto a single frame when snapped.
        // Being negated, the test also drops NaN times.
        if (!(s < e)) continue;
        spans.clear(project, s, e);
        CaptionClip clip = new_caption(track, s, e - s, "auto", style, y);
        if (auto same = take_same_caption(before, clip, chunk)) {
            clip.id = std::move(same->first);
            clip.words = std::move(same->second);
            // The id is copied before the clip is moved into the map, since it is still needed as
            // the key and for the index.
            std::string id = clip.id;
            const auto placed = project.clips.insert_or_assign(id, Clip(std::move(clip))).first;
            spans.add(placed->second, id);
            continue;
        }
        for (std::size_t i = 0; i < chunk.words.size(); ++i) {
            const PlannedCaption::Word& w = chunk.words[i];
            CaptionWord word;
            word.text = w.text;
            word.start = std::max(0.0, w.start - s);
            word.end = std::min(e - s, std::max(0.0, w.end - s));
            // A word that begins past a cut-back end ends where it starts, never before.
            word.start = std::min(word.start, word.end);
            if (i < chunk.sources.size()) {
                const PlannedCaption::Source& src = chunk.sources[i];
                // Written in the order that words_as_planned reads by position.
                word.extra.set("asset", JsonValue(src.asset));
                word.extra.set("srcStart", finite_or_null(src.src_start));
                word.extra.set("srcEnd", finite_or_null(src.src_end));
            }
            clip.words.push_back(std::move(word));
        }
        std::string id = clip.id;
        const auto placed = project.clips.insert_or_assign(id, Clip(std::move(clip))).first;
        spans.add(placed->second, id);
    }
    return track;
}

// Returns the lyrics track and how many lines were placed. Old lyrics go first, except those on
// locked tracks; if the lyrics track itself is locked, nothing is placed and the count is 0.
std::pair<std::string, std::size_t> replace_lyrics(Project& project, std::span<const LyricLine> lines,
                                                   const JsonValue& style, double y) {
    using namespace captions_detail;
    erase_if(project.clips, [&](const auto& entry) {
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
        // A line without words, or one whose start and end snap to the same frame, gets no caption
        // and is not counted.
        if (!(e > s + 1e-6) || words.empty()) continue;
        // The weights are summed first because lyric_line_words needs the total to share out the
        // line's duration among its words.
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

// Changes only the style and the height, so words and times stay. For new text or times use
// replace_lyrics.
void restyle_lyrics(Project& project, const JsonValue& style, double y) {
    project.clips.edit_of_kind(ClipKind::Caption, [&](Clip& c) {
        if (!captions_detail::has_origin(c, "lyrics") || on_locked_track(project, c)) return;
        auto* cap = c.get_if<CaptionClip>();
        cap->style = style;
        cap->transform.y = y;
    });
}

// The taps go through spaced_tap_times before the texts are timed by them. The result has the form
// replace_lyrics takes.
std::vector<LyricLine> lyric_lines_from_taps(std::span<const std::string> texts, std::span<const double> taps,
                                             double last_length, std::optional<double> limit) {
    return captions_detail::lines_of(tapped_lyric_words(spaced_tap_times(taps), texts, last_length, limit));
}

std::vector<LyricLine> spread_lyric_lines(std::span<const std::string> texts, double from, double to) {
    return captions_detail::lines_of(spread_words(texts, from, to));
}

std::size_t count_edited_captions(const Project& project) {
    return static_cast<std::size_t>(std::count_if(project.clips.begin(), project.clips.end(),
                                                  [](const auto& entry) { return is_edited_caption(entry.second); }));
}

// A missing entry, or one that is not an array, reads as no hidden words.
std::vector<HiddenCaptionWord> hidden_caption_words(const Project& project) {
    const JsonValue* stored = project.extra.find("hiddenCaptionWords");
    if (stored == nullptr || !stored->is_array()) return {};
    return hidden_caption_words(stored->as_array());
}

void clear_hidden_caption_words(Project& project) { (void)json_map_remove(project.extra, "hiddenCaptionWords"); }

std::vector<CaptionCue> subtitle_cues(const Project& project) { return sort_caption_cues(caption_cues(project)); }

// Replaces a caption's text while keeping the timing of words that did not change. Old and new
// words are aligned by their longest common subsequence; what lies between two matches is handled
// as one gap. Text with the same words returns early and leaves the origin alone, so opening and
// saving a caption doesn't mark it as edited.
void set_text(CaptionClip& clip, std::string_view text) {
    const std::vector<std::string_view> fresh = base::split_white_space(text);
    // A reference to the clip's own words, so the result is built in `out` and stored only at the
    // end.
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
    // Filled from the back, because each cell needs the ones after it. The extra row and column of
    // zeros stand for an empty rest.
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
        // From here oi and nj run ahead to the next common word, or to both ends. Each step goes
        // the way that keeps the longer common rest, skipping an old word on a tie.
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
        // As many new words as old ones is read as corrections one for one. Changing "the red car"
        // to "the blue car" gives "blue" the times of "red" and its extra members, so it stays
        // tied to the same source.
        if (old_gap == new_gap) {
            for (std::size_t k = 0; k < new_gap; ++k) {
                CaptionWord w = old[i + k];
                w.text = std::string(fresh[j + k]);
                out.push_back(std::move(w));
            }
        } else if (new_gap > 0) {
            // With differing counts the new words share the time between the last word written and
            // the next match, or the end of the caption. Three words between 1.0 and 1.6 get 0.2
            // seconds each. They carry no source anchor. If there is no time left, they get zero
            // length. Old words with nothing in their place are just dropped.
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
    // Marking the caption as edited protects it from the next rebuild. Lyrics keep their origin,
    // so replace_lyrics and restyle_lyrics still find them.
    if (!clip.origin || *clip.origin != "lyrics") clip.origin = "edited";
}

// Times are multiplied out from the index and not added up, so each word ends exactly where the
// next begins. At 0.5 per word the third runs from 1.0 to 1.5.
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

// Joins the words with single spaces. Given back to set_text unchanged, the line splits into the
// same words as long as no word is empty or has white space in it.
CaptionTextLine caption_line(const CaptionClip& clip) {
    CaptionTextLine line{clip.id, {}};
    for (std::size_t i = 0; i < clip.words.size(); ++i) {
        if (i > 0) line.text += ' ';
        line.text += clip.words[i].text;
    }
    return line;
}

std::vector<CaptionTextLine> caption_lines(const Project& project) {
    std::vector<const CaptionClip*> spoken;
    for (const auto& [id, clip] : project.clips)
        if (const auto* c = clip.get_if<CaptionClip>(); c && is_spoken_caption(clip)) spoken.push_back(c);
    // The sort is stable, so captions with the same start stay in the order the project holds
    // them.
    std::ranges::stable_sort(spoken, [](const CaptionClip* a, const CaptionClip* b) { return a->start < b->start; });
    std::vector<CaptionTextLine> lines;
    lines.reserve(spoken.size());
    for (const CaptionClip* c : spoken) lines.push_back(caption_line(*c));
    return lines;
}

}  // namespace core
