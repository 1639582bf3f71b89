#pragma once
// What the root view keeps for outside assistants: the control API's bridge (server, call count,
// switches, the assistant's own last edit), and the hooks through which the control API reaches the
// step runner and the chat, which live elsewhere.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/phrase_match.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// The assistant's own last edit through POST /v1/do: whether it changed the project, and the
// revision right after it.
struct AgentLastEdit {
    bool changed = false;
    std::uint64_t revision = 0;
};

// Deletes agent.json from its folder when the view that wrote it goes away.
class AgentFileOwner {
public:
    AgentFileOwner() = default;
    AgentFileOwner(const AgentFileOwner&) = delete;
    AgentFileOwner& operator=(const AgentFileOwner&) = delete;
    AgentFileOwner(AgentFileOwner&& o) noexcept : folder_(std::exchange(o.folder_, std::nullopt)) {}
    AgentFileOwner& operator=(AgentFileOwner&& o) noexcept {
        if (this != &o) {
            release();
            folder_ = std::exchange(o.folder_, std::nullopt);
        }
        return *this;
    }
    ~AgentFileOwner() { release(); }
    void hold(std::filesystem::path folder) { folder_ = std::move(folder); }
    // Deletes the file now (when one is held).
    void release() noexcept {
        if (folder_) remove_agent_file(*folder_);
        folder_.reset();
    }

private:
    std::optional<std::filesystem::path> folder_;
};

struct AgentBridge {
    AgentLastEdit last_edit;
    // Declared before `server`, so the view's end stops the server before the file goes.
    AgentFileOwner file;
    std::optional<AgentServerHandle> server;           // present exactly while the API runs
    std::optional<std::string> status_message;         // why the last switch-on failed
    std::optional<std::filesystem::path> file_folder;  // where this run wrote agent.json last
    std::optional<gui::Task<void>> pump_task;
    std::uint64_t calls = 0;  // calls the router handled since the editor started
    bool section_open = false;
    bool words_shared = false;   // "Share what is said in the video"
    AgentServerOptions options;  // tests shorten the answer limit here
};

// The outcome the step runner gives back for an accepted POST /v1/do.
struct AgentStepsOutcome {
    bool waits_for_person = false;                      // a plan or a question went on screen
    std::vector<std::pair<bool, std::string>> results;  // the newest results entry, {ok, text}
};

// Where the control API meets the chat and its step runner (built with the Ask tab). Unset hooks
// stand for a chat that has nothing waiting and no runner.
struct AgentHooks {
    // A plan or a question in the chat waits for the person.
    std::function<bool(const Vexel&)> chat_waits_for_person;
    // The Ask tab is still answering a typed request, or a question waits for a typed answer.
    std::function<bool(const Vexel&)> chat_is_asking;
    // Adds `note` to the chat and carries the checked steps out: at once, or as a plan when
    // `needs_approval` (the person's Apply runs it).
    std::function<AgentStepsOutcome(Vexel&, std::string_view note, const std::vector<core::ChatStep>& steps,
                                    bool needs_approval)>
        run_steps;
    // Takes back the assistant's newest applied edit in the chat (the results card's Undo).
    std::function<void(Vexel&)> undo_assistant_edit;
};

struct AssistantState {
    ChatState chat;  // the Ask tab's conversation and its language-model requests
    AgentBridge agent;
    AgentHooks hooks;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] AssistantState& assistant_of(Vexel& v);
[[nodiscard]] const AssistantState& assistant_of(const Vexel& v);

}  // namespace app
