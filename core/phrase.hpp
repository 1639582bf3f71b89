#pragma once
// Building blocks of the assistant's phrase matching: the action names, the comparable form of a
// phrase, the reading of one example row, and the unit-length weighted word vector.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace core {

// The assistant's 71 actions, codes 0..70 in this order; Unknown is last.
enum class ChatAction : std::uint8_t {
    Split,
    Delete,
    TrimStart,
    TrimEnd,
    Speed,
    Ramp,
    Rewind,
    Reverse,
    Freeze,
    Volume,
    Mute,
    FadeIn,
    FadeOut,
    Captions,
    CaptionStyle,
    Silences,
    Fillers,
    Loudness,
    Chapters,
    Infographic,
    Shorten,
    Set,
    Flip,
    Duplicate,
    Marker,
    Steady,
    AutoColour,
    Remove,
    Fit,
    SplitAt,
    TextStyle,
    TextColour,
    TextAnimation,
    TextAnimationOut,
    CaptionAnimation,
    GreenScreen,
    Brand,
    FaceBlur,
    BeatCut,
    MakeShort,
    BestMoments,
    Podcast,
    Animate,
    Select,
    GoTo,
    ZoomHere,
    Shape,
    Track,
    AddTrack,
    Bleep,
    Templates,
    Text,
    Transition,
    TransitionAll,
    Effect,
    Movement,
    Cinematic,
    BlurBackground,
    CutRange,
    KeepRange,
    Look,
    Format,
    Reframe,
    VoiceClean,
    Narrate,
    Music,
    Export,
    Undo,
    Redo,
    Help,
    Unknown
};

inline constexpr std::size_t chat_action_count = 71;

// The action's name ("split", "trim_start", ..., "unknown").
[[nodiscard]] std::string_view chat_action_name(ChatAction a) noexcept;
// The action whose name has exactly these bytes; none otherwise.
[[nodiscard]] std::optional<ChatAction> chat_action_from_name(std::string_view name) noexcept;

// The comparable form of a phrase or request: lower-cased and canonically decomposed; ASCII letters
// and digits, "%", ".", ":", "_", the whole Devanagari block, alphabetic characters from U+00AA and
// numeric ones from U+00B2 stay; everything else separates words; words joined by single blanks.
[[nodiscard]] std::string normalise_phrase(std::string_view text);
// The same form under the ranking's own name.
[[nodiscard]] inline std::string phrase_key(std::string_view text) { return normalise_phrase(text); }

// One example row "<action name>\t<phrase>": the action (exact name before the first TAB) and the
// normalised phrase; none when there is no TAB or the name is not an action's.
[[nodiscard]] std::optional<std::pair<ChatAction, std::string>> parse_phrase_row(std::string_view row);

using PhraseCounts = std::unordered_map<std::string, std::uint32_t>;
using PhraseWeights = std::unordered_map<std::string, float>;

// Weights (ln c + 1) x idf (default_weight for words the table lacks), in single precision, divided
// by the vector's length (at least 1e-9). The counts are used up.
[[nodiscard]] PhraseWeights unit_phrase_vector(PhraseCounts&& counts, const PhraseWeights& idf, float default_weight);

}  // namespace core
