#pragma once
// The requests the step language has no action for, read so the chat can say so in one sentence with
// what it can do instead: the order of the clips, the music moved to start later. A request the rules cannot read
// otherwise goes to the model, which may answer with a plan that does something else; these are answered before that.
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The sentence for a request (English, Hinglish or Hindi) the steps cannot carry out; none for any
// other request.
[[nodiscard]] std::optional<std::string> beyond_steps_reply(std::string_view request);

// The one sentence for what no step does: "I can't <what> yet, here is what I can do: <instead>." The
// rules' own sentences and the writer's answer of none of the steps read alike.
[[nodiscard]] std::string cant_yet_reply(std::string_view what, std::string_view instead);
// The writer's answer of none of the steps, said with everything the steps do.
[[nodiscard]] std::string none_of_the_steps_reply();

}  // namespace core
