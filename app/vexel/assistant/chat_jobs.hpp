#pragma once
// The jobs a chat step started (captions, loudness, colour, green screen, face blur, face following,
// voice clean-up, a made voice, best moments): the chat entry that said the job started watches it
// until it ends, when the chat says how — done, failed with the reason, or stopped. UI thread.
#include <optional>
#include <string>

#include "core/phrase.hpp"

namespace app {

struct Vexel;

// After the app step of `action` ran and its reply became the newest chat entry: a job the step left
// running is watched by that entry.
void watch_chat_job(Vexel& v, core::ChatAction action);
// Whether some entry still watches a job.
[[nodiscard]] bool chat_watches_jobs(const Vexel& v);
// Each watched job that has ended gets its sentence in the chat; called every frame.
void report_ended_chat_jobs(Vexel& v);
// The sentence of a search for the best moments that has ended: what it found, or why nothing.
[[nodiscard]] std::string best_moments_found_text(const Vexel& v);

}  // namespace app
