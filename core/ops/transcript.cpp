/*
 * Stores, updates and reads the transcript records kept per asset, and turns them into words
 * placed on the timeline. The record writers change a project's JSON in place, while the readers
 * give nothing when a key is missing or has another kind. collect_timeline_words maps each used
 * asset's words from source time to timeline time through the clips; timeline_words calls it, then
 * lays hand-made caption fixes over the result. The finders at the end work on plain spans of
 * words or levels, so they need no project.
 */
#include "core/ops/transcript.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "base/unicode.hpp"
#include "core/motion/ramp.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

namespace transcript_ops_detail {

// Stores a time that is NaN or infinite as null, so a reader that asks for a number finds none
// instead of a made-up value.
JsonValue number_or_null(double v) { return std::isfinite(v) ? JsonValue(v) : JsonValue(); }

// The asset's record ready for a key to be set: null becomes an empty object; no record, or a record of
// another kind, gives nullptr.
JsonObject* record_for_update(Project& project, std::string_view asset_id) {
    const auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end()) return nullptr;
    // This happens even if the caller then changes nothing: removing covers from a null record
    // still leaves an empty object behind.
    if (it->second->is_null()) it->second = JsonValue(JsonObject{});
    // The kind is tested through the read-only view, so edit() is reached only for a record that
    // is an object.
    return it->second->is_object() ? it->second.edit().if_object() : nullptr;
}

// The read-only partner of record_for_update. A missing record and one that is not an object both
// give nullptr, and a null record stays null.
const JsonObject* record_of(const Project& project, std::string_view asset_id) {
    const auto it = project.transcripts.find(std::string(asset_id));
    return it == project.transcripts.end() ? nullptr : it->second->if_object();
}

// Muting the clip, a volume of zero or below, and a muted track each suffice. A clip whose track
// cannot be found also counts as silent.
bool clip_is_silent(const Project& project, const MediaClip& clip) {
    if (clip.audio_muted || clip.volume <= 0.0) return true;
    const Track* track = find_track(project, clip.track_id);
    return track == nullptr || track->muted;
}

// Matching forms of the filler phrases, in the order they are tried.
constexpr std::array<std::array<std::string_view, 2>, 7> filler_phrases{{
    {"you", "know"},
    {"i", "mean"},
    {"kind", "of"},
    {"sort", "of"},
    {"o", "sea"},
    {"tu", "sais"},
    {"quer", "dizer"},
}};
// Forms are compared byte for byte with what filler_match_form makes of the lower-cased word, so a
// new entry has to be spelled in that form or it never matches.
constexpr std::array<std::string_view, 24> hesitation_sounds{
    "um",  "uh",  "er",  "ah",  "mm",  "umm",  "uhh",  "uhm", "erm", "hmm", "euh", "heu",
    "ehh", "eeh", "emm", "ahn", "hum", "euhh", "humm", "उम",  "उम्म", "हम्म", "अम्म", "ம்ம்",
};
// Words that also have an ordinary use. find_filler_words reports them as optional, and looks here
// only after the hesitation sounds did not match.
constexpr std::array<std::string_view, 12> filler_words{
    "so", "bah", "né", "like", "okay", "pues", "tipo", "right", "genre", "actually", "basically", "literally",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view form) {
    for (std::string_view w : list) {
        if (w == form) return true;
    }
    return false;
}

}  // namespace transcript_ops_detail

// Builds the whole record first and then replaces the old one in a single step. Without a language
// the key is left out rather than set to null, and append_transcript_words relies on that absence.
void words_to_json(Project& project, std::string_view asset_id, std::span<const TranscriptWord> words,
                   std::optional<std::string_view> language) {
    using transcript_ops_detail::number_or_null;
    JsonArray list;
    list.reserve(words.size());
    for (const TranscriptWord& w : words) {
        JsonObject o;
        o.set("text", JsonValue(w.text));
        o.set("start", number_or_null(w.start));
        o.set("end", number_or_null(w.end));
        list.emplace_back(std::move(o));
    }
    JsonObject record;
    record.set("words", JsonValue(std::move(list)));
    if (language) record.set("language", JsonValue(std::string(*language)));
    project.transcripts.insert_or_assign(std::string(asset_id), JsonValue(std::move(record)));
}

// Every check comes before the first write, so a false return leaves the record as it was. The
// count guards against a list that has changed since the caller last saw it: with count 40 and 41
// words stored, nothing is added.
bool append_transcript_words(Project& project, std::string_view asset_id, std::size_t count,
                             std::span<const TranscriptWord> words, std::optional<std::string_view> language) {
    using transcript_ops_detail::number_or_null;
    const auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end()) return false;
    const JsonObject* seen = it->second->if_object();
    if (seen == nullptr) return false;
    const JsonValue* said = seen->find("language");
    // With a language given, the record must hold the same text. Without one the key must be
    // absent altogether, so even a null language is a mismatch.
    if (language ? (said == nullptr || !said->is_string() || said->as_string() != *language) : said != nullptr)
        return false;
    const JsonValue* seen_list = seen->find("words");
    if (seen_list == nullptr || !seen_list->is_array() || seen_list->as_array().size() != count) return false;
    // Only now the record is made this project's own, when the words will really be added.
    JsonArray* list = &it->second.edit().if_object()->find("words")->as_array();
    // Key order and the null rule for times must stay the same as in words_to_json, or a record
    // grown in steps would differ from one written at once.
    for (const TranscriptWord& w : words) {
        JsonObject o;
        o.set("text", JsonValue(w.text));
        o.set("start", number_or_null(w.start));
        o.set("end", number_or_null(w.end));
        list->emplace_back(std::move(o));
    }
    return true;
}

// The madeWith object is replaced as a whole, so other keys inside it do not survive. A missing
// language is written as a text because transcript_made_with gives nothing unless both values are
// texts.
void set_transcript(Project& project, std::string_view asset_id, std::optional<std::string_view> language,
                    std::string_view model) {
    JsonObject* record = transcript_ops_detail::record_for_update(project, asset_id);
    if (record == nullptr) return;
    JsonObject made;
    made.set("language", JsonValue(std::string(language.value_or("detect"))));
    made.set("model", JsonValue(std::string(model)));
    record->set("madeWith", JsonValue(std::move(made)));
}

void set_transcript_covers(Project& project, std::string_view asset_id,
                           std::optional<std::pair<double, double>> covers) {
    JsonObject* record = transcript_ops_detail::record_for_update(project, asset_id);
    if (record == nullptr) return;
    if (!covers) {
        // The other keys keep their order (a plain remove would move the last key into the hole).
        if (!record->contains("covers")) return;
        JsonObject kept;
        for (const auto& [key, value] : *record) {
            if (key != "covers") kept.set(key, value);
        }
        *record = std::move(kept);
        return;
    }
    using transcript_ops_detail::number_or_null;
    // A bound that is not finite becomes null here, and transcript_covers then reports no range at
    // all, not half of one.
    record->set("covers", JsonValue(JsonArray{number_or_null(covers->first), number_or_null(covers->second)}));
}

// Each step passes nullptr on, so one test at the end handles a missing record, a missing key and
// a value of the wrong kind. Entries after the second are ignored, and the order of the two
// numbers is not checked.
std::optional<std::pair<double, double>> transcript_covers(const Project& project, std::string_view asset_id) {
    const JsonObject* record = transcript_ops_detail::record_of(project, asset_id);
    const JsonValue* covers = record == nullptr ? nullptr : record->find("covers");
    const JsonArray* list = covers == nullptr ? nullptr : covers->if_array();
    if (list == nullptr || list->size() < 2 || !(*list)[0].is_number() || !(*list)[1].is_number()) return std::nullopt;
    return std::pair{(*list)[0].as_double(), (*list)[1].as_double()};
}

std::optional<std::pair<std::string, std::string>> transcript_made_with(const Project& project,
                                                                        std::string_view asset_id) {
    const JsonObject* record = transcript_ops_detail::record_of(project, asset_id);
    const JsonValue* made = record == nullptr ? nullptr : record->find("madeWith");
    const JsonObject* o = made == nullptr ? nullptr : made->if_object();
    if (o == nullptr) return std::nullopt;
    const JsonValue* language = o->find("language");
    const JsonValue* model = o->find("model");
    if (language == nullptr || model == nullptr || !language->is_string() || !model->is_string()) return std::nullopt;
    return std::pair{language->as_string(), model->as_string()};
}

// False does not mean speech: captions, linked clips, clips with a missing asset and clips without
// sound give false too. Only the last line asks about the words.
bool clip_is_non_speech(const Project& project, const Clip& clip) {
    const auto* m = clip.get_if<MediaClip>();
    if (m == nullptr || m->link_id) return false;
    const auto asset = project.assets.find(m->asset_id);
    if (asset == project.assets.end() || !asset->second.has_audio) return false;
    return !asset_has_speech(project, m->asset_id);
}

namespace transcript_ops_detail {

// An asset's words, read from its record once for all the clips that use it, and their order by start:
// a clip then looks only at the words that can lie in its used source, not at the whole transcript.
struct AssetWords {
    std::vector<TranscriptWord> words;
    std::vector<std::size_t> by_start;  // empty when a word's times are not finite or run backwards
    // The largest end minus start among the words. It is complete only when by_start is filled,
    // since asset_words returns at the first word with unusable times.
    double longest = 0.0;
};

// One word with unusable times leaves by_start empty but keeps all the words, and candidate_words
// then offers every word instead of searching.
AssetWords asset_words(const Project& project, const std::string& asset_id) {
    AssetWords a{transcript_words(project, asset_id), {}, 0.0};
    for (const TranscriptWord& w : a.words) {
        if (!std::isfinite(w.start) || !std::isfinite(w.end) || w.end < w.start) return a;
        a.longest = std::max(a.longest, w.end - w.start);
    }
    a.by_start.resize(a.words.size());
    for (std::size_t i = 0; i < a.by_start.size(); ++i) a.by_start[i] = i;
    std::ranges::stable_sort(a.by_start,
                             [&](std::size_t x, std::size_t y) { return a.words[x].start < a.words[y].start; });
    return a;
}

// The indices, in transcript order, of the words that may overlap [source_in, source_end): every one
// that does, and no more than the words starting within a longest word of it.
void candidate_words(const AssetWords& a, double source_in, double source_end, std::vector<std::size_t>& out) {
    // The caller passes the same vector for each clip, so what the last clip left has to go first.
    out.clear();
    // A binary search needs finite bounds and a sorted index. Without them each word is a
    // candidate, and the caller's own overlap test decides.
    if (a.by_start.empty() || !std::isfinite(source_in) || !std::isfinite(source_end)) {
        for (std::size_t i = 0; i < a.words.size(); ++i) out.push_back(i);
        return;
    }
    // No word is longer than the longest, so one that starts before this point has ended by
    // source_in. With a longest word of 1.5 s and source_in 10 the search begins at 8.5: a word
    // starting at 8.0 ends by 9.5.
    const double from = source_in - a.longest;
    auto it = std::ranges::lower_bound(a.by_start, from, {}, [&](std::size_t i) { return a.words[i].start; });
    for (; it != a.by_start.end() && a.words[*it].start < source_end; ++it) out.push_back(*it);
    // Puts the indices back from start order into transcript order, the order the full scan above
    // gives.
    std::ranges::sort(out);
}

}  // namespace transcript_ops_detail

// Walks the clips once and reads each asset's transcript at its first use, so ten clips cut from
// one recording share one reading. Each candidate word is cut to the clip's used source and then
// mapped to the timeline.
std::vector<TimelineWord> collect_timeline_words(const Project& project, bool include_silent) {
    std::vector<TimelineWord> out;
    std::map<std::string, transcript_ops_detail::AssetWords, std::less<>> read;
    std::vector<std::size_t> candidates;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.get_if<MediaClip>();
        if (m == nullptr || is_reversed(*m) || is_freeze(*m)) continue;
        if (!include_silent && transcript_ops_detail::clip_is_silent(project, *m)) continue;
        auto found = read.find(m->asset_id);
        if (found == read.end())
            found = read.emplace(m->asset_id, transcript_ops_detail::asset_words(project, m->asset_id)).first;
        const transcript_ops_detail::AssetWords& asset = found->second;
        if (asset.words.empty()) continue;
        const double source_in = m->source_in;
        const double speed = m->speed;
        // The speed of a ramped clip is its average, so this holds with and without a ramp: 4 s at
        // speed 2 from source 10 use the source up to 18.
        const double source_end = source_in + m->duration * speed;
        const auto ramp = ramp_points(*m);
        // Turns a source time into seconds from the clip's start. Without a ramp, source_in 10 and
        // speed 2 put source time 13 at 1.5 s; a ramp has to be inverted instead, as its speed
        // varies.
        const auto local = [&](double t) {
            if (ramp) return ramp_source_to_clip(*ramp, speed * m->duration, m->duration, t - source_in);
            return (t - source_in) / speed;
        };
        transcript_ops_detail::candidate_words(asset, source_in, source_end, candidates);
        for (const std::size_t i : candidates) {
            const TranscriptWord& w = asset.words[i];
            const double ws = w.start;
            const double we = w.end;
            if (source_in >= we || ws >= source_end) continue;
            // The part of the word that the clip plays. For a word from 10.0 to 10.6 and a
            // source_in of 10.5 that is 0.1 s, above the 0.08 s asked below, so the word stays and
            // begins at the clip's start.
            const double lo = std::fmax(ws, source_in);
            const double hi = std::fmin(we, source_end);
            // At least half of the word, or 0.08 s of it, must be inside the used source.
            if (std::fmin((we - ws) * 0.5, 0.08) > hi - lo) continue;
            // The timeline times cover only the part inside the clip, but the source times stay
            // those of the whole word, because apply_caption_fixes finds its word by the source
            // start.
            out.push_back({w.text, m->id, m->asset_id, m->start + local(lo), m->start + local(hi), ws, we});
        }
    }
    // Clips are walked in map order, not by time. Sorting first brings repeats from different
    // clips close together for the pass that drops them.
    sort_timeline_words(out);
    dedup_timeline_words(out);
    return out;
}

namespace transcript_ops_detail {

// A word fixed by hand in a spoken caption keeps its place in the sound (its asset and source start):
// wherever the spoken words are read (the Words page, the assistant's video map, captions made again)
// the fixed word is read in place of the one heard.
void apply_caption_fixes(const Project& project, std::vector<TimelineWord>& words) {
    // For each asset, pairs of source start and fixed text. The texts are pointers into the
    // project's caption clips, so they hold only while the project stays unchanged, as it does
    // here.
    std::map<std::string, std::vector<std::pair<double, const std::string*>>, std::less<>> fixes;
    for (const auto& [id, clip] : project.clips) {
        if (!is_spoken_caption(clip)) continue;
        for (const CaptionWord& w : clip.get_if<CaptionClip>()->words)
            if (auto anchor = source_anchor(w)) fixes[anchor->first].emplace_back(anchor->second, &w.text);
    }
    if (fixes.empty()) return;
    for (auto& [asset, list] : fixes)
        std::ranges::sort(list, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (TimelineWord& w : words) {
        const auto found = fixes.find(w.asset_id);
        if (found == fixes.end()) continue;
        const auto& list = found->second;
        // The search begins 1 ms early so that a rounding difference does not hide the fix, and
        // only the first fix found there is tried. A word at 12.3400 takes a fix at 12.3405 but
        // not one at 12.3420, and an empty fix leaves the heard text.
        auto at = std::ranges::lower_bound(list, w.src_start - 0.001, {}, [](const auto& e) { return e.first; });
        if (at != list.end() && std::abs(at->first - w.src_start) < 0.001 && !at->second->empty()) w.text = *at->second;
    }
}

}  // namespace transcript_ops_detail

std::vector<TimelineWord> timeline_words(const Project& project) {
    ++timeline_words_walks;
    auto words = collect_timeline_words(project, false);
    // If no audible clip has words, for example when the speaking clips are all muted, the silent
    // ones are read too. The fixes come after this choice, so they apply to either list.
    if (words.empty()) words = collect_timeline_words(project, true);
    transcript_ops_detail::apply_caption_fixes(project, words);
    return words;
}

bool transcript_words_eq(std::span<const TimelineWord> a, std::span<const TimelineWord> b) {
    // Lists of different length are simply unequal, and the loop may then index both with one
    // counter.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TimelineWord& x = a[i];
        const TimelineWord& y = b[i];
        if (x.text != y.text || x.clip_id != y.clip_id || x.asset_id != y.asset_id || x.start != y.start ||
            x.end != y.end || x.src_start != y.src_start || x.src_end != y.src_end) {
            return false;
        }
    }
    return true;
}

std::vector<std::vector<std::size_t>> word_paragraphs(std::span<const TimelineWord> words) {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first word opens a paragraph without looking at a word before it, so out.back()
        // below always exists. A word ending at 4.0 and the next starting at 5.3 are split; a
        // start at 5.1 stays, as do overlapping words.
        if (i == 0 || words[i].start - words[i - 1].end > 1.2) out.emplace_back();
        out.back().push_back(i);
    }
    return out;
}

// Matching runs on the normalised forms, which share their indices with the words, while the hits
// carry the text as spoken. For "you know um" the result is an optional hit over 0 to 1 and a
// hesitation at 2.
std::vector<FillerHit> find_filler_words(std::span<const TimelineWord> words) {
    using namespace transcript_ops_detail;
    std::vector<std::string> forms;
    forms.reserve(words.size());
    for (const TimelineWord& w : words) forms.push_back(filler_match_form(base::to_lower(w.text)));
    std::vector<FillerHit> out;
    std::size_t i = 0;
    while (i < words.size()) {
        bool phrase = false;
        for (const auto& p : filler_phrases) {
            // A phrase that would run past the last word is passed over, which keeps the index
            // below in range.
            if (i + p.size() > words.size()) continue;
            bool all = true;
            for (std::size_t k = 0; k < p.size() && all; ++k) all = forms[i + k] == p[k];
            if (!all) continue;
            std::string text = words[i].text;
            for (std::size_t k = 1; k < p.size(); ++k) text += " " + words[i + k].text;
            out.push_back({std::move(text), i, i + p.size() - 1, true});
            // Jumping over the whole phrase keeps its words from being reported again as single
            // fillers.
            i += p.size();
            phrase = true;
            break;
        }
        if (phrase) continue;
        if (listed(hesitation_sounds, forms[i])) out.push_back({words[i].text, i, i, false});
        else if (listed(filler_words, forms[i])) out.push_back({words[i].text, i, i, true});
        ++i;
    }
    return out;
}

std::vector<std::pair<double, double>> find_silences(std::span<const float> envelope, double rate,
                                                     const SilenceParams& params) {
    // Decibels to linear level, the scale of the envelope: -40 dB becomes 0.01.
    const float threshold = std::pow(10.0f, params.threshold_db / 20.0f);
    std::vector<std::pair<double, double>> out;
    std::optional<std::size_t> open;
    const std::size_t n = envelope.size();
    // Goes one step past the last sample. That step counts as not quiet and so closes a run that
    // lasts to the end.
    for (std::size_t j = 0; j <= n; ++j) {
        const bool quiet = j < n && envelope[j] < threshold;
        if (quiet) {
            if (!open) open = j;
            continue;
        }
        if (!open) continue;
        const std::size_t b = *open;
        open.reset();
        double s = static_cast<double>(b) / rate;
        double e = static_cast<double>(j) / rate;
        // The length is measured before padding. At rate 100, min_len 0.5 and pad 0.1, quiet
        // samples 200 to 279 make a run from 2.0 to 2.8, which passes and is given as 2.1 to 2.7.
        // The negated test also drops a length that is NaN.
        if (!(e - s >= params.min_len)) continue;
        // A run touching either end of the sound keeps that edge.
        if (b != 0) s += params.pad;
        if (j != n) e -= params.pad;
        // Padding can use up a run or even turn it round; what is left must be longer than 0.05 s.
        if (e - s > 0.05) out.emplace_back(s, e);
    }
    return out;
}

// The caller must pass first <= last with both inside the list, as neither index is checked.
std::pair<double, double> word_cut_span(std::span<const TimelineWord> words, std::size_t first, std::size_t last) {
    double start = words[first].start;
    // Takes up to 0.05 s before the word, but stops at the previous word's end: for a start of 2.0
    // the cut begins at 1.95 after a word ending at 1.0, and at 1.98 after one ending at 1.98.
    if (first > 0) start = std::fmax(start - 0.05, words[first - 1].end);
    double end = 0.0;
    if (last + 1 < words.size()) end = std::fmin(words[last].end + 0.3, words[last + 1].start);
    else end = words[last].end + 0.05;
    // When neighbours overlap the cut words, the end can fall before the start; the range then
    // becomes empty instead of negative.
    return {std::fmax(start, 0.0), std::fmax(end, start)};
}

}  // namespace core
