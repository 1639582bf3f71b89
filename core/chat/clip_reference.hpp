#pragma once
// The clip a typed request names by its place on the main track or by a time ("the last clip",
// "pehli clip", "दूसरी क्लिप", "the clip at 10 seconds", "10 second wali clip"), by what it is ("the
// title", "the music", "captions", "the voice-over") or by the video's end or start ("fade out at the
// end"), and the time with its unit that a request holds in English, Hinglish or Hindi ("3 second
// pe", "3 सेकंड पर"). The same kinds of clip are what the video map calls each clip, so a model
// reads the words a person would use for it.
//
// The step language picks clips only by select steps, so a request whose edit steps carry no select
// step would change whatever happens to be selected; these readers let the chat put the named clip
// in front of them, or see that a clip was named in words it cannot read and ask instead.
//
// Pure functions of their arguments; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chat/request_words.hpp"
#include "core/ops/phrase_match.hpp"
#include "core/project.hpp"

namespace core {

// A media clip's asset kind (a sound is a voice-over when it is a narration made from typed words,
// a take named "Voiceover…", sits on a Voice, Voiceover or Narration track, or holds heard speech;
// any other sound is music), or the clip's own kind; "clip" for a media clip without its asset.
[[nodiscard]] ClipRole clip_role(const Project& project, const Clip& clip);
// "video", "photo", "music", "voice-over", "title", "captions", "shape", "bleep", "clip".
[[nodiscard]] std::string_view clip_role_word(ClipRole role);

struct ClipReference {
    enum class Kind : std::uint8_t {
        None,        // no clip named: the steps work on the selection, as always
        Select,      // `select` is the step that picks the named clip (first, last, next, previous, clip n)
        AtTime,      // the main-track clip under `seconds`
        Unread,      // a clip is named, but not in words this reader knows ("the clip with the dog")
        Role,        // every clip of `role` ("the title", "the music", "captions", "the voice-over")
        VideoEnd,    // the main-track clip the video ends with ("at the end")
        VideoStart,  // the main-track clip the video starts with ("at the start")
        Every,       // every clip of the main track ("everything", "all clips", "sab clips")
        Places,      // the main-track clips at `places`, counted from 1 ("clips 1 and 4", "clips 2 to 4")
        Middle,      // the main-track clip in the middle, when their count is odd
        AllBut,      // every main-track clip but those at `places` (-1: the last, 0: the one in hand) and those
                     // of `left_out`
    };
    Kind kind = Kind::None;
    ChatStep select;
    double seconds = 0.0;
    ClipRole role = ClipRole::Clip;
    std::vector<double> places;
    std::vector<ClipRole> left_out;
    // Every, AllBut: every kind of thing the step works on ("everything", "sab kuch"), not the pieces of the video
    // alone ("every clip", "har clip").
    bool every_kind = false;
    friend bool operator==(const ClipReference&, const ClipReference&) = default;
};

[[nodiscard]] ClipReference read_clip_reference(std::string_view request);

// The place a word of any of the three languages gives a clip: an ordinal ("third", "teesri",
// "तीसरी", "3rd") or a count ("3", "three", "teen", "तीन").
[[nodiscard]] std::optional<double> clip_place_word(std::string_view word);
// The same, of an ordinal alone ("third", "teesri", "3rd"): a count ("3", "teen", "do") is none.
[[nodiscard]] std::optional<double> clip_ordinal_word(std::string_view word);
// "last", "aakhri", "आखिरी": a word for the last clip.
[[nodiscard]] bool clip_last_word(std::string_view word);

// Prepared words with "one" after a place read as the clip it stands for ("delete the third one",
// "mute the last one"), framed by blanks.
[[nodiscard]] std::string with_one_as_clip(std::string_view prepared);

// The reference of each clause of the request (as the rule parser cuts it into clauses): a clause
// that names no clip but points back at one ("and make it black and white") takes the reference of
// the clause before it.
[[nodiscard]] std::vector<ClipReference> read_clause_references(std::string_view request);
// "the music", "look at the second clip": a clause that only names a thing, said before one that points at it
// ("turn it down"), so that thing is what the pointing clause's "it" is.
[[nodiscard]] bool names_what_the_next_points_at(std::string_view clause, std::string_view next);

// The clips of the project a reference names, in timeline order: the main-track clip of a place or
// time, every main-track clip, every clip of a role, or the main-track clip of the video's end or
// start followed by the sounds still playing there. Empty for None, Unread, and for next and previous,
// which depend on the selection.
[[nodiscard]] std::vector<std::string> grounded_clip_ids(const Project& project, const ClipReference& reference);

// The first number followed by a seconds word ("s", "sec", "second", "seconds", "सेकंड" and its
// other spellings, "sekand"); minutes are not read, as in the rule parser's own time reader.
[[nodiscard]] std::optional<double> request_seconds(std::string_view request);

// The words a plan says about the clip: "the last clip", "the third clip", "the clip at 10 seconds",
// "the music", "the end of the video".
[[nodiscard]] std::string clip_reference_words(const ClipReference& reference);

}  // namespace core
