#pragma once
// The requests the step language has no action for, read so the chat can say so in one sentence with
// what it can do instead: the captions' colour or size, the order of the clips, the music moved to
// start later. A request the rules cannot read otherwise goes to the model, which may answer with a
// plan that does something else; these are answered before that.
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The sentence for a request (English, Hinglish or Hindi) the steps cannot carry out; none for any
// other request.
[[nodiscard]] std::optional<std::string> beyond_steps_reply(std::string_view request);

}  // namespace core
