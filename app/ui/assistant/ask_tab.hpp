#pragma once
// The Ask tab of the side panel: the conversation with the assistant (bubbles, plan cards with Apply,
// results with Undo, questions with choice buttons), the welcome suggestions, the thinking row with
// Stop, the download offer, the AI assistants section, and the Ask box with Send.
#include "app/vexel/assistant/assistant_state.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

gui::AnyElement render_chat(Vexel& v, gui::Window& window);
// One entry of the conversation; `newest_results`: the last results entry of the list.
gui::AnyElement render_chat_entry(const Vexel& v, std::size_t index, const ChatEntry& entry, bool newest_results);
// Send and Enter: the trimmed text of the Ask box goes to the chat, and the box empties; nothing
// happens for a blank box or while a request is answered.
void send_ask_text(gui::App& app, const gui::WeakEntity<Vexel>& view);

}  // namespace app
