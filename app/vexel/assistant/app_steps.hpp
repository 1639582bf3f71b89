#pragma once
// The assistant's app steps: steps that start one of the editor's own features (captions, pause
// cutting, loudness, the colour fix, the green screen, the face blur, cuts on the beat, face
// following, voice clean-up, narration, music, export) instead of editing the project directly.
// Each answers with one sentence for the chat; a step that changed the project at once says so, and
// its reply carries Undo like an edit. UI thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ops/phrase_match.hpp"

namespace app {

struct Vexel;

struct AppStepReply {
    std::string text;
    bool undoable = false;  // the step changed the project as one undo entry
    friend bool operator==(const AppStepReply&, const AppStepReply&) = default;
};

// Starts the feature of one app step, as one undo entry. `said` is handed the reply once what the feature
// sent beside the window has landed (at once when nothing went); none for help and unknown steps, which
// give no entry.
void run_app_step_then(Vexel& v, const core::ChatStep& step,
                       std::function<void(Vexel&, std::optional<AppStepReply>)> said);
// As run_app_step_then, with the reply as the call returns: for a view whose edits are made in the call
// (no executors, or a small project); none while the reply is still to come.
[[nodiscard]] std::optional<AppStepReply> run_app_step(Vexel& v, const core::ChatStep& step);

// The captions language a step's text names: exactly two letters as written, one of the captions
// languages; its index in the captions language list.
[[nodiscard]] std::optional<std::size_t> step_caption_language(std::string_view text);
// How many cuts a beat step asks for: its value as a whole number, 1 without one.
[[nodiscard]] std::size_t beat_step_every(const std::optional<double>& value);

}  // namespace app
