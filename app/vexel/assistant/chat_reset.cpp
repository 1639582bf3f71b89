// Ending the assistant's work when the project changes under it. Apart from the chat so that opening a
// project needs nothing else of the assistant.
#include <cstdlib>
#include <mutex>

#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/kit/child_slot.hpp"
#include "base/unicode.hpp"

namespace app {

void stop_running_child(Vexel& v) {
    RunningChild& running = *assistant_of(v).chat.running;
    std::lock_guard lock(running.mutex);
    if (running.slot) stop_child_process(*running.slot);
}

ChatModelUse initial_model_use() {
    // A value that is no text counts as absent.
    const char* off = std::getenv("VEXEL_CHAT_NO_MODEL");
    return off != nullptr && base::is_valid_utf8(off) ? ChatModelUse::Off : ChatModelUse::WhenDownloaded;
}

void reset_assistant(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    chat.entries.clear();
    chat.pending_words.reset();
    ++chat.generation;
    chat.busy = false;
    chat.model_offer_made = false;
    chat.ask_task.reset();
    stop_running_child(v);
    if (chat.download.stage == ModelDownload::Stage::OfferMade) chat.download = {};
}

}  // namespace app
