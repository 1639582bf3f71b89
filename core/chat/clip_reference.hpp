#pragma once
// The clip a typed request names by its place on the main track or by a time ("the last clip",
// "pehli clip", "दूसरी क्लिप", "the clip at 10 seconds", "10 second wali clip"), and the time with its
// unit that a request holds in English, Hinglish or Hindi ("3 second pe", "3 सेकंड पर").
//
// The step language picks clips only by select steps, so a request whose edit steps carry no select
// step would change whatever happens to be selected; these readers let the chat put the named clip
// in front of them, or see that a clip was named in words it cannot read and ask instead.
//
// Pure functions of their arguments; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "core/ops/phrase_match.hpp"

namespace core {

struct ClipReference {
    enum class Kind : std::uint8_t {
        None,    // no clip named: the steps work on the selection, as always
        Select,  // `select` is the step that picks the named clip (first, last, next, previous, clip n)
        AtTime,  // the main-track clip under `seconds`
        Unread,  // a clip is named, but not in words this reader knows ("the clip with the dog")
    };
    Kind kind = Kind::None;
    ChatStep select;
    double seconds = 0.0;
    friend bool operator==(const ClipReference&, const ClipReference&) = default;
};

[[nodiscard]] ClipReference read_clip_reference(std::string_view request);

// The first number followed by a seconds word ("s", "sec", "second", "seconds", "सेकंड" and its
// other spellings, "sekand"); minutes are not read, as in the rule parser's own time reader.
[[nodiscard]] std::optional<double> request_seconds(std::string_view request);

// The words a plan says about the clip: "the last clip", "the third clip", "the clip at 10 seconds".
[[nodiscard]] std::string clip_reference_words(const ClipReference& reference);

}  // namespace core
