#pragma once
// A clip's or the title's length changed by an amount ("make the second clip 2 seconds shorter",
// "trim a second off the end of the last clip", "pehla clip 3 second lamba karo") or set to one
// ("show the title for 5 seconds"), read from the request in any of its three languages, and where
// the clip's edge goes on the timeline for it. The chat carries it out as the step language's own
// steps: the playhead moved to that time, then the clip's end (or start) trimmed to the playhead.
//
// Pure functions of their arguments; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/chat/clip_reference.hpp"
#include "core/ops/trim.hpp"
#include "core/project.hpp"

namespace core {

struct LengthChange {
    TrimEdge edge = TrimEdge::End;
    // The signed change in seconds (below 0: shorter), or with `to_length` the new length.
    double seconds = 0.0;
    bool to_length = false;
    ClipReference clip;
    friend bool operator==(const LengthChange&, const LengthChange&) = default;
};

// The change a request asks for; none for any other request (and for one that refuses: "don't").
[[nodiscard]] std::optional<LengthChange> read_length_change(std::string_view request);

// The time the clip's edge goes to for the change, or the sentence that says why it can't: a clip
// that would be no length at all, one that would grow past what its file holds or its neighbour
// allows, or one that has that length already. `named` is how the chat names the clip ("the second
// clip"), as the sentence's subject.
[[nodiscard]] std::expected<double, std::string> length_change_edge(const Project& project, std::string_view clip_id,
                                                                    const LengthChange& change, std::string_view named);

}  // namespace core
