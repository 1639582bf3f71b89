/*
 * Turns transcript records into word lists, judges which assets carry speech, tidies timeline
 * words and ties caption words back to the spoken words they came from. The transcript readers
 * answer absent or oddly shaped data with an empty list, so callers can loop over the result
 * without checking first. The tidying functions change their argument in place, and order matters:
 * dedup_timeline_words looks only at the last kept word, so the words should be sorted by start
 * before it runs. Caption matching comes as a plain walk and as CaptionWordIndex, and the two have
 * to agree on which word wins.
 */
#include "core/passes/transcript_words.hpp"

#include <algorithm>
#include <cmath>

#include "base/float.hpp"
#include "base/unicode.hpp"
#include "core/graphics/caption_words.hpp"

namespace core {

namespace transcript_detail {

// The match is on exact case at the start of the name: "Voiceover" and "Voiceover 2" pass,
// "voiceover 2" does not.
bool is_voice_over_name(std::string_view name) { return name.size() > 8 && name.starts_with("Voiceover"); }

}  // namespace transcript_detail

std::vector<TranscriptWord> transcript_word_list(const JsonValue* record) {
    std::vector<TranscriptWord> out;
    if (record == nullptr || !record->is_object()) return out;
    const JsonValue* words = record->as_object().find("words");
    if (words == nullptr || !words->is_array()) return out;
    for (const JsonValue& element : words->as_array()) {
        if (auto w = read_word_entry(element)) out.push_back(std::move(*w));
    }
    return out;
}

std::vector<TranscriptWord> transcript_words(const Project& project, std::string_view asset_id) {
    const auto it = project.transcripts.find(std::string(asset_id));
    return it == project.transcripts.end() ? std::vector<TranscriptWord>{} : transcript_word_list(&*it->second);
}

// The checks run from certain to inferred, and the first that applies decides. An unknown asset or
// one without audio has no speech, whatever its name or transcript says.
bool asset_has_speech(const Project& project, std::string_view asset_id) {
    const auto it = project.assets.find(std::string(asset_id));
    if (it == project.assets.end() || !it->second.has_audio) return false;
    const Asset& asset = it->second;
    if (asset.kind == AssetKind::Video) return true;
    if (transcript_detail::is_voice_over_name(asset.name)) return true;
    if (!transcript_words(project, asset_id).empty()) return true;
    // Sound without a transcript is music when the project has other speech to compare with.
    for (const auto& [id, other] : project.assets) {
        // The asset itself is in this walk but cannot match, because both conditions were already
        // ruled out for it above. If no other asset qualifies either, the sound counts as speech.
        if (other.has_audio && (other.kind == AssetKind::Video || transcript_detail::is_voice_over_name(other.name))) {
            return false;
        }
    }
    return true;
}

void sort_timeline_words(std::vector<TimelineWord>& words) {
    std::stable_sort(words.begin(), words.end(), [](const TimelineWord& a, const TimelineWord& b) {
        return base::ieee_total_less(a.start, b.start);
    });
}

// Works in place with `kept` as the index of the last surviving word; survivors are moved down and
// the tail is cut off at the end. The comparison is with the survivor, not the direct neighbour:
// for the same text at 1.00, 1.04 and 1.08 the second is dropped, while the third is 0.08 from the
// first and stays.
void dedup_timeline_words(std::vector<TimelineWord>& words) {
    if (words.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const TimelineWord& last = words[kept];
        if (words[i].text == last.text && std::abs(words[i].start - last.start) < 0.05) continue;
        // While nothing has been dropped, the new slot is the word's own, and the test avoids
        // moving a string onto itself.
        if (++kept != i) words[kept] = std::move(words[i]);
    }
    words.resize(kept + 1);
}

std::string filler_match_form(std::string_view lower_word) {
    std::string out;
    for (const base::CodePoint c : base::CodePoints(lower_word)) {
        const char32_t v = c.value;
        // The Indic blocks are let through whole because signs such as the virama are not
        // Alphabetic, and dropping them would change the word. The two dandas are sentence
        // punctuation, so they go.
        const bool indic = v >= 0x0900 && v <= 0x0DFF && v != 0x0964 && v != 0x0965;
        // The original bytes are copied and case is left alone, so the caller lowers the word
        // first. "um," becomes "um", "don't" keeps its apostrophe, and "2nd" becomes "nd".
        if (v == U'\'' || indic || base::is_alphabetic(v)) out.append(lower_word.substr(c.offset, c.size));
    }
    return out;
}

void sort_spans_by_start(std::vector<TimedSpan>& spans) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TimedSpan& a, const TimedSpan& b) { return base::ieee_total_less(a.start, b.start); });
}

void drop_blank_words(std::vector<TimedSpan>& spans) {
    // Only the test trims; the spans that stay keep their text with its surrounding blanks.
    std::erase_if(spans, [](const TimedSpan& s) { return base::trim_white_space(s.text).empty(); });
}

std::vector<const BleepClip*> bleep_clip_list(const Project& project) {
    std::vector<const BleepClip*> out;
    for (const auto& [id, clip] : project.clips) {
        if (const auto* bleep = clip.get_if<BleepClip>()) out.push_back(bleep);
    }
    return out;
}

void sort_bleeps_by_start(std::vector<const BleepClip*>& bleeps) {
    std::stable_sort(bleeps.begin(), bleeps.end(),
                     [](const BleepClip* a, const BleepClip* b) { return base::ieee_total_less(a->start, b->start); });
}

std::vector<TimeSpan> bleep_ranges_of(std::span<const BleepClip* const> bleeps, bool only_all) {
    std::vector<TimeSpan> out;
    for (const BleepClip* b : bleeps) {
        if (only_all && b->mute != "all") continue;
        out.emplace_back(b->start, b->start + b->duration);
    }
    return out;
}

std::vector<std::string> bleeps_overlapping(const Project& project, double s, double e) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* b = clip.get_if<BleepClip>();
        // The margin keeps bleeps that merely touch the range out of the list: one from 1.0 to 2.0
        // does not overlap a range starting at 2.0.
        if (b != nullptr && b->start < e - 1e-6 && b->start + b->duration > s + 1e-6) out.push_back(id);
    }
    return out;
}

std::vector<std::string> manual_caption_ids(const Project& project) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* caption = clip.get_if<CaptionClip>();
        if (caption == nullptr) continue;
        if (!caption->origin || (*caption->origin != "lyrics" && *caption->origin != "auto")) out.push_back(id);
    }
    return out;
}

std::optional<std::pair<std::string, double>> source_anchor(const CaptionWord& word) {
    const JsonValue* asset = word.extra.find("asset");
    const JsonValue* src_start = word.extra.find("srcStart");
    if (asset == nullptr || !asset->is_string() || src_start == nullptr || !src_start->is_number()) return std::nullopt;
    return std::pair{asset->as_string(), src_start->as_double()};
}

WordSpanMatch caption_word_matcher(const CaptionWord& word, std::span<const TimelineWord> timeline) {
    const auto anchor = source_anchor(word);
    if (!anchor) return {};
    // List order decides between several near words, so the result is the first in the timeline,
    // not the closest in source time.
    for (const TimelineWord& t : timeline) {
        if (t.asset_id == anchor->first && std::abs(t.src_start - anchor->second) < 0.001)
            return {true, t.start, t.end};
    }
    return {};
}

// Gives one result per caption word, unmatched ones included, so result i belongs to word i. It
// walks the timeline again for each word.
std::vector<WordSpanMatch> caption_word_spans(std::span<const CaptionWord> words,
                                              std::span<const TimelineWord> timeline) {
    std::vector<WordSpanMatch> out;
    out.reserve(words.size());
    for (const CaptionWord& w : words) out.push_back(caption_word_matcher(w, timeline));
    return out;
}

// Only a view of the timeline is kept, and order_ holds indexes into it. The words must therefore
// outlive the index and must not be moved, reordered or edited while it is in use.
CaptionWordIndex::CaptionWordIndex(std::span<const TimelineWord> timeline) : timeline_(timeline) {
    order_.reserve(timeline.size());
    // Leaving out NaN starts also keeps the comparison below a valid ordering, which the binary
    // search in match depends on.
    for (std::size_t i = 0; i < timeline.size(); ++i)
        if (std::isfinite(timeline[i].src_start)) order_.push_back(i);
    std::ranges::stable_sort(order_, [&](std::size_t a, std::size_t b) {
        const TimelineWord& x = timeline[a];
        const TimelineWord& y = timeline[b];
        if (x.asset_id != y.asset_id) return x.asset_id < y.asset_id;
        return x.src_start < y.src_start;
    });
}

WordSpanMatch CaptionWordIndex::match(const CaptionWord& word) const {
    const auto anchor = source_anchor(word);
    if (!anchor || !std::isfinite(anchor->second)) return {};
    const auto& [asset, at] = *anchor;
    // Within one asset the near starts are one stretch of the sorted list (the difference grows
    // with the start); of them the first on the timeline wins, as the walk finds it.
    const auto first = std::ranges::partition_point(order_, [&](std::size_t i) {
        const TimelineWord& t = timeline_[i];
        return t.asset_id < asset || (t.asset_id == asset && !(at - t.src_start < 0.001));
    });
    std::optional<std::size_t> best;
    for (auto it = first; it != order_.end(); ++it) {
        const TimelineWord& t = timeline_[*it];
        if (t.asset_id != asset || !(std::abs(t.src_start - at) < 0.001)) break;
        // order_ runs by source start, so the smallest timeline index has to be picked out to give
        // the same answer as caption_word_matcher.
        if (!best || *it < *best) best = *it;
    }
    if (!best) return {};
    return {true, timeline_[*best].start, timeline_[*best].end};
}

std::vector<std::string> caption_display_words(const Project& project, const CaptionClip& clip) {
    return masked_caption_words(project, clip);
}

}  // namespace core
