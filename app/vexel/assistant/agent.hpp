#pragma once
// The local control API on the root view: the router of each call (run on the UI thread), the state
// snapshot of GET /v1/state, the command document of GET /v1/commands, the checks of POST /v1/do and
// POST /v1/undo, and the "Let AI assistants edit" switch with its UI task.
#include <string>
#include <string_view>

#include "app/vexel/assistant/agent_server.hpp"
#include "core/project.hpp"
#include "gui/clipboard.hpp"
#include "core/json.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view agent_how_to_edit =
    "POST /v1/do with {\"expect_revision\": <revision>, \"target\": [clip ids] (optional), \"steps\": [{\"a\": "
    "action, \"v\": number or null, \"s\": name or text}]}. Small additive steps are done at once; everything else "
    "is shown to the person as a plan and only their click on Apply runs it. GET /v1/commands lists every action.";

// The GET /v1/state object; changes nothing.
[[nodiscard]] core::JsonValue agent_state_json(const Vexel& v);
void state_tracks_json(const core::Project& p, core::JsonArray& out);
void state_clips_json(const core::Project& p, bool words_shared, core::JsonArray& out);
void state_files_json(const core::Project& p, core::JsonArray& out);

// The Markdown reference of the step language, made from its tables.
[[nodiscard]] const std::string& agent_command_document();

// POST /v1/do and POST /v1/undo.
[[nodiscard]] AgentReply run_agent_steps(Vexel& v, std::string_view body);
[[nodiscard]] AgentReply agent_undo(Vexel& v);

// The router for one call: drops a call whose server gave up; otherwise counts it, answers it and
// puts the reply in its queue. True when the call was answered (the window then redraws).
bool handle_agent_request(Vexel& v, AgentCall call);

// The switch: stops a running API, then (on) starts a new one with a new key and port and writes
// agent.json, or (off) turns words sharing off. A failed start leaves `status_message` set.
void set_assistants_enabled(Vexel& v, bool on);
// The click of "agent-on".
void agent_switch_clicked(Vexel& v);
// The click of "agent-words": flips words sharing while the API runs; off while it does not.
void agent_words_click(Vexel& v);
// The Copy button of connection row `row`: its configuration text to the clipboard, and a sentence.
void agent_copy_click(Vexel& v, gui::Clipboard& clipboard, std::size_t row);
// The line under the switch while the API runs: "Ready. N calls so far. ...".
[[nodiscard]] std::string agent_ready_text(const Vexel& v);

// At start: keeps agent.json only when its port answers (another editor with the API on).
void check_agent_file_at_start(const Vexel& v);
// The folder of this view's agent.json.
[[nodiscard]] std::filesystem::path agent_folder_of(const Vexel& v);

}  // namespace app
