#pragma once
// What a request typed into the Ask box asks for, read once, in the order the readers settle it: a
// clip's length changed, an edit over what comes after or before a time, the rule parser's steps
// (grounded in the typed words), a sentence for what no step does, a question the project answers, a
// how-or-where question for the help answers, or nothing read, which the language model or the
// guesses take. The chat carries out what this gives; its tests read the same.
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/chat/clip_reference.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/ranged_edit.hpp"
#include "core/phrase.hpp"

namespace core {

// The rule parser's steps held against the typed words; empty when the grounding dropped them all.
struct StepsReading {
    std::vector<ChatStep> steps;
    friend bool operator==(const StepsReading&, const StepsReading&) = default;
};
// What no step of the step language does, said in one sentence.
struct ReplyReading {
    std::string text;
    friend bool operator==(const ReplyReading&, const ReplyReading&) = default;
};
// A question about the video that the project itself answers: about one thing in it ("how long is the
// second clip?", "what does the title say?"), or about the whole.
struct ContentsReading {
    std::optional<ClipReference> about;
    friend bool operator==(const ContentsReading&, const ContentsReading&) = default;
};
// A how, why, what, where or kaise question: the help answers, then the language model.
struct HelpReading {
    friend bool operator==(const HelpReading&, const HelpReading&) = default;
};
// Nothing the readers know: the language model, or the guesses.
struct ModelReading {
    friend bool operator==(const ModelReading&, const ModelReading&) = default;
};
using TypedReading =
    std::variant<ModelReading, LengthChange, RangedEdit, StepsReading, ReplyReading, ContentsReading, HelpReading>;

// The reading of a trimmed, non-empty request.
[[nodiscard]] TypedReading read_typed_request(std::string_view request);
// The request as meant when a thing named in it is taken back for another ("delete clip 2, no wait, clip 3" is
// "delete clip 3"); otherwise the request itself. The clips the steps work on are read from it.
[[nodiscard]] std::string request_as_corrected(std::string_view request);

}  // namespace core
