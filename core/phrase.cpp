/*
 * Maps chat actions to and from their text names, brings phrases to one comparable spelling and
 * turns word counts into weight vectors. parse_phrase_row ties the first two together: it looks up
 * the action in the name table and runs the phrase through normalise_phrase, so other text has to
 * be normalised the same way before it is compared with a row's phrase. unit_phrase_vector stands
 * apart and works on words already counted. The constant name table is the only data the functions
 * share.
 */
#include "core/phrase.hpp"

#include <array>
#include <cmath>

#include "base/unicode.hpp"

namespace core {

namespace phrase_detail {

// A name's position is its ChatAction value, since both look-ups convert between index and enum by
// a plain cast. A new action therefore needs its name at the matching place, and reordering the
// names alone would silently give actions each other's names. Too many names fail to compile, but
// too few leave empty strings at the end.
constexpr std::array<std::string_view, chat_action_count> names = {"split",
                                                                   "delete",
                                                                   "trim_start",
                                                                   "trim_end",
                                                                   "speed",
                                                                   "ramp",
                                                                   "rewind",
                                                                   "reverse",
                                                                   "freeze",
                                                                   "volume",
                                                                   "mute",
                                                                   "fade_in",
                                                                   "fade_out",
                                                                   "captions",
                                                                   "caption_style",
                                                                   "silences",
                                                                   "fillers",
                                                                   "loudness",
                                                                   "chapters",
                                                                   "infographic",
                                                                   "shorten",
                                                                   "set",
                                                                   "flip",
                                                                   "duplicate",
                                                                   "marker",
                                                                   "steady",
                                                                   "auto_colour",
                                                                   "remove",
                                                                   "fit",
                                                                   "split_at",
                                                                   "text_style",
                                                                   "text_colour",
                                                                   "text_animation",
                                                                   "text_animation_out",
                                                                   "caption_animation",
                                                                   "green_screen",
                                                                   "brand",
                                                                   "face_blur",
                                                                   "beat_cut",
                                                                   "make_short",
                                                                   "best_moments",
                                                                   "podcast",
                                                                   "animate",
                                                                   "select",
                                                                   "go_to",
                                                                   "zoom_here",
                                                                   "shape",
                                                                   "track",
                                                                   "add_track",
                                                                   "bleep",
                                                                   "templates",
                                                                   "text",
                                                                   "transition",
                                                                   "transition_all",
                                                                   "effect",
                                                                   "movement",
                                                                   "cinematic",
                                                                   "blur_background",
                                                                   "cut_range",
                                                                   "keep_range",
                                                                   "look",
                                                                   "format",
                                                                   "reframe",
                                                                   "voice_clean",
                                                                   "narrate",
                                                                   "music",
                                                                   "export",
                                                                   "undo",
                                                                   "redo",
                                                                   "help",
                                                                   "unknown"};

// Decides which characters belong to a phrase's words; normalise_phrase treats the rest as gaps.
// Besides letters and digits, the four ASCII signs stay so that "50%", "1.5", "0:30" and "fade_in"
// each remain one piece.
bool keeps(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' || c == '.' ||
               c == ':' || c == '_';
    }
    // The whole Devanagari block passes because its nukta and virama are not Alphabetic, and
    // treating them as gaps would split words in the middle. Decomposition makes this matter more,
    // since it separates the nukta from letters that carry it.
    if (c >= 0x900 && c <= 0x97F) return true;
    // U+00AA is the first Alphabetic character past ASCII and U+00B2 the first numeric one, so the
    // bounds only save look-ups and do not change the answer.
    return (c >= 0xAA && base::is_alphabetic(c)) || (c >= 0xB2 && base::is_numeric(c));
}

}  // namespace phrase_detail

std::string_view chat_action_name(ChatAction a) noexcept {
    const auto i = static_cast<std::size_t>(a);
    // A value outside the enum, for example one cast from a stray number, gets "unknown" instead
    // of reading past the table.
    return i < chat_action_count ? phrase_detail::names[i] : "unknown";
}

// Names must match exactly, with no trimming or change of case. "unknown" is an ordinary entry of
// the table, so it returns an action; an empty result means the name is not listed at all.
std::optional<ChatAction> chat_action_from_name(std::string_view name) noexcept {
    for (std::size_t i = 0; i < chat_action_count; ++i)
        if (phrase_detail::names[i] == name) return static_cast<ChatAction>(i);
    return std::nullopt;
}

// "  Speed: 2x, please! " becomes "speed: 2x please": runs of dropped characters shrink to one
// blank, and none is left at either end. Text with nothing to keep gives an empty string.
std::string normalise_phrase(std::string_view text) {
    // Lowering and decomposing come first so that a composed letter and the same letter spelled as
    // base plus mark give the same result.
    const std::string folded = base::nfd(base::to_lower(text));
    std::string out;
    // The result never outgrows this, as an added blank stands for at least one dropped character.
    out.reserve(folded.size());
    bool pending_blank = false;
    for (base::CodePoint cp : base::CodePoints(folded)) {
        if (!phrase_detail::keeps(cp.value)) {
            // The blank is only noted here and written when the next kept character arrives, so a
            // trailing gap leaves nothing behind. The empty check does the same for a leading gap.
            pending_blank = !out.empty();
            continue;
        }
        if (pending_blank) out += ' ';
        pending_blank = false;
        // Offsets count bytes in the folded text, which can differ in length from `text`, so the
        // copy has to come from `folded`.
        out.append(folded, cp.offset, cp.size);
    }
    return out;
}

// Only the first tab separates; later ones fall into the phrase and become blanks. The row "mute",
// tab, "Silence it!" gives the mute action with "silence it". A row without a tab or with an
// unlisted name gives nothing, while an empty phrase after a valid name is still returned.
std::optional<std::pair<ChatAction, std::string>> parse_phrase_row(std::string_view row) {
    const auto tab = row.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    auto action = chat_action_from_name(row.substr(0, tab));
    if (!action) return std::nullopt;
    return std::pair{*action, normalise_phrase(row.substr(tab + 1))};
}

// Weighs each word by how often it occurs and by its idf value, then scales the vector to length
// 1, so the dot product of two such vectors is their cosine similarity. Two words seen once with
// idf 3 and 4 have length 5 and end up as 0.6 and 0.8. `counts` is emptied, so the caller must not
// expect its contents afterwards.
PhraseWeights unit_phrase_vector(PhraseCounts&& counts, const PhraseWeights& idf, float default_weight) {
    PhraseWeights out;
    out.reserve(counts.size());
    for (auto& [word, count] : counts) {
        auto it = idf.find(word);
        const float w = it == idf.end() ? default_weight : it->second;
        // The logarithm damps repetition: a count of 1 gives a factor of 1, a count of 3 about
        // 2.1. Counts must be at least 1, because the logarithm of 0 is minus infinity and would
        // spoil the whole vector.
        const float weight = (std::log(static_cast<float>(count)) + 1.0f) * w;
        out.emplace(word, weight);
    }
    counts.clear();
    if (out.empty()) return out;
    float sum = 0.0f;
    for (const auto& [word, weight] : out) sum += weight * weight;
    const float root = std::sqrt(sum);
    // When all weights are 0 the length is 0 too; the floor then leaves zeros where dividing by it
    // would give NaN.
    const float divisor = root > 1e-9f ? root : 1e-9f;
    for (auto& [word, weight] : out) weight /= divisor;
    return out;
}

}  // namespace core
