#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/assistant/mcp_server.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/shell/store.hpp"
#include "core/chat.hpp"
#include "core/phrase.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace {

namespace agent_do_texts {
constexpr std::string_view not_json = "The body must be JSON.";
constexpr std::string_view send_revision = "Send \"expect_revision\": the revision from GET /v1/state.";
constexpr std::string_view changed = "The project changed since you read it. Read GET /v1/state again.";
constexpr std::string_view waiting =
    "Korvane is waiting for the person (a plan or a question is on screen). Try again after they answer.";
constexpr std::string_view not_understood =
    "The steps are not understood: each is {\"a\": action, \"v\": number or null, \"s\": text}, with names from GET "
    "/v1/state.";
constexpr std::string_view too_many_targets = "Too many clips in \"target\" (at most 200).";
constexpr std::string_view no_such_target = "A clip in \"target\" doesn't exist: {}.";
constexpr std::string_view empty_target =
    "\"target\" is an empty list: leave it out to edit the person's selection, or list clip ids from GET /v1/state.";
constexpr std::string_view target_not_list = "\"target\" must be a list of clip ids.";
constexpr std::string_view no_runner = "Korvane can't carry out steps in this version.";
constexpr std::string_view only_own =
    "Only your own last edit can be undone, and only while nothing has changed since.";
constexpr std::string_view nothing_undone = "Nothing was undone.";
}  // namespace agent_do_texts

core::JsonValue agent_names_json(std::span<const std::string_view> names) {
    core::JsonArray out;
    out.reserve(names.size());
    for (std::string_view n : names) out.emplace_back(n);
    return core::JsonValue(std::move(out));
}

AgentReply agent_status_reply(std::uint16_t status, std::string_view kind, std::string_view message,
                              std::uint64_t revision) {
    core::JsonObject o;
    o.set("status", kind);
    o.set("message", message);
    o.set("revision", revision);
    return agent_json_reply(core::JsonValue(std::move(o)), status);
}

std::string_view agent_clip_kind_text(core::ClipKind k) {
    switch (k) {
    case core::ClipKind::Media: return "media";
    case core::ClipKind::Text: return "title";
    case core::ClipKind::Caption: return "captions";
    case core::ClipKind::Shape: return "shape";
    case core::ClipKind::Bleep: return "bleep";
    }
    return "media";
}

bool agent_chat_waits(const Vexel& v) {
    return assistant_of(v).hooks.chat_waits_for_person && assistant_of(v).hooks.chat_waits_for_person(v);
}

}  // namespace

void state_tracks_json(const core::Project& p, core::JsonArray& out) {
    for (const core::Track& t : p.tracks) {
        core::JsonObject o;
        o.set("id", t.id);
        o.set("kind", core::track_kind_name(t.kind));
        o.set("name", t.name);
        o.set("locked", t.locked);
        out.emplace_back(std::move(o));
    }
}

void state_clips_json(const core::Project& p, bool words_shared, core::JsonArray& out) {
    for (const auto& [id, clip] : p.clips) {
        core::JsonObject o;
        o.set("id", id);
        o.set("track", clip.track_id());
        o.set("start", clip.start());
        o.set("duration", clip.duration());
        o.set("kind", agent_clip_kind_text(clip.kind()));
        if (const auto* m = clip.get_if<core::MediaClip>()) {
            const auto asset = p.assets.find(m->asset_id);
            o.set("file", asset == p.assets.end() ? core::JsonValue() : core::JsonValue(asset->second.name));
            o.set("speed", m->speed);
            o.set("volume", m->volume);
            o.set("muted", m->audio_muted);
        } else if (const auto* t = clip.get_if<core::TextClip>(); t && words_shared) {
            o.set("text", t->text);
        } else if (const auto* c = clip.get_if<core::CaptionClip>(); c && words_shared) {
            std::string joined;
            for (std::size_t i = 0; i < c->words.size(); ++i) {
                if (i > 0) joined += ' ';
                joined += c->words[i].text;
            }
            o.set("text", std::move(joined));
        }
        out.emplace_back(std::move(o));
    }
}

void state_files_json(const core::Project& p, core::JsonArray& out) {
    for (const auto& [id, a] : p.assets) {
        core::JsonObject o;
        o.set("name", a.name);
        o.set("kind", core::asset_kind_name(a.kind));
        o.set("duration", a.duration);
        o.set("has_sound", a.has_audio);
        out.emplace_back(std::move(o));
    }
}

core::JsonValue agent_state_json(const Vexel& v) {
    core::JsonObject o;
    o.set("status", "ok");
    o.set("revision", project_revision_of(v));
    o.set("playhead", playhead_of(v));
    core::JsonArray selection;
    for (std::string& id : selected_clip_ids(v)) selection.emplace_back(std::move(id));
    o.set("selection", std::move(selection));
    core::JsonArray tracks, clips, files;
    state_tracks_json(project_of(v), tracks);
    state_clips_json(project_of(v), assistant_of(v).agent.words_shared, clips);
    state_files_json(project_of(v), files);
    o.set("tracks", std::move(tracks));
    o.set("clips", std::move(clips));
    o.set("files", std::move(files));
    o.set("waiting_for_the_person", agent_chat_waits(v));
    o.set("words_shared", assistant_of(v).agent.words_shared);
    o.set("how_to_edit", agent_how_to_edit);
    core::JsonArray actions;
    for (std::string& a : core::chat_action_names()) actions.emplace_back(std::move(a));
    o.set("actions", std::move(actions));
    o.set("transitions", agent_names_json(core::chat_list(core::ChatList::Transitions)));
    o.set("effects", agent_names_json(core::chat_list(core::ChatList::Effects)));
    o.set("movements", agent_names_json(core::chat_list(core::ChatList::Movements)));
    o.set("ramps", agent_names_json(core::chat_list(core::ChatList::Ramps)));
    return core::JsonValue(std::move(o));
}

const std::string& agent_command_document() {
    static const std::string doc = [] {
        auto join = [](std::span<const std::string_view> names) {
            std::string out;
            for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
            return out;
        };
        std::string out = "# Korvane chat commands\n\n";
        out += "Answer with {\"steps\":[{\"a\":ACTION,\"v\":NUMBER_OR_null,\"s\":\"TEXT\"}]}.\n";
        out +=
            "Korvane checks every step, shows a plan for anything that removes or changes a lot, runs the rest with "
            "its own editing code, and one Undo takes the whole request back.\n";
        out += "This document is generated from the code; do not edit it by hand.\n\n## Actions\n\n";
        for (const std::string& line : core::chat_prompt_action_lines()) {
            const auto colon = line.find(':');
            out += "- `" + line.substr(0, colon) + "`" + line.substr(colon) + "\n";
        }
        out += "- `help`: show what the assistant can do.\n- `unknown`: the request was not understood.\n";
        out += "\n## Names\n\n";
        out += "- Transitions: " + join(core::chat_list(core::ChatList::Transitions)) + "\n";
        out += "- Effects: " + join(core::chat_list(core::ChatList::Effects)) + "\n";
        out += "- Movements: " + join(core::chat_list(core::ChatList::Movements)) + "\n";
        out += "- Speed ramps: " + join(core::chat_list(core::ChatList::Ramps)) + "\n";
        out += "- Removable: " + join(core::chat_list(core::ChatList::Removable)) + "\n";
        out += "- Fits: " + join(core::chat_list(core::ChatList::Fits)) + "\n";
        out += "\n## Settings of `set`\n\n| s | from | to | meaning |\n|---|---|---|---|\n";
        for (const core::SetSettingSpec& s : core::set_settings())
            out += "| " + std::string(s.name) + " | " + core::format_step_number(s.min) + " | " +
                   core::format_step_number(s.max) + " | " + std::string(s.meaning) + " |\n";
        out += "\n## Times\n\n";
        out +=
            "- `cut_range` and `keep_range` take \"start-end\" in seconds in s (\"0:20-0:45\" also works) or "
            "\"last N\".\n";
        out += "- `split_at` and `marker` take seconds in v.\n";
        out += "- `shorten` takes the wanted length in seconds.\n";
        out += "- `infographic` takes \"layout|first;second;third\" with 2 to 5 things.\n";
        return out;
    }();
    return doc;
}

AgentReply run_agent_steps(Vexel& v, std::string_view body) {
    auto doc = core::json_from_str(body);
    if (!doc) return agent_error_reply(400, agent_do_texts::not_json);
    const core::JsonObject* root = doc->if_object();
    const core::JsonValue* expect = root ? root->find("expect_revision") : nullptr;
    if (!expect || !expect->is_unsigned()) return agent_error_reply(400, agent_do_texts::send_revision);
    if (expect->as_unsigned() != project_revision_of(v))
        return agent_status_reply(409, "rejected", agent_do_texts::changed, project_revision_of(v));
    const bool asking = assistant_of(v).hooks.chat_is_asking && assistant_of(v).hooks.chat_is_asking(v);
    if (asking || agent_chat_waits(v))
        return agent_status_reply(409, "busy", agent_do_texts::waiting, project_revision_of(v));

    const core::JsonValue* steps_value = root->find("steps");
    std::vector<core::ChatStep> steps;
    const bool empty_list = steps_value && steps_value->is_array() && steps_value->as_array().empty();
    if (!empty_list) {
        core::JsonObject wrapped;
        wrapped.set("steps", steps_value ? *steps_value : core::JsonValue());
        auto read =
            core::chat_parse_steps(core::json_to_string(core::JsonValue(std::move(wrapped)), core::JsonStyle::compact));
        if (!read) return agent_error_reply(400, agent_do_texts::not_understood);
        steps = std::move(*read);
    }
    const core::AgentStepsCheck check = core::check_agent_steps(steps);
    if (const auto* refused = std::get_if<core::AgentRefused>(&check)) return agent_error_reply(400, refused->message);
    const bool needs_approval = std::holds_alternative<core::AgentNeedsApproval>(check);

    const core::JsonValue* target = root->find("target");
    // A target that is no list names no clips; the steps must not fall back on the selection.
    if (target && !target->is_array()) return agent_error_reply(400, agent_do_texts::target_not_list);
    std::optional<SelectionState> person;  // the selection a target replaced
    if (target) {
        std::size_t texts_in_list = 0;
        for (const core::JsonValue& item : target->as_array())
            if (item.is_string()) ++texts_in_list;
        if (texts_in_list > 200) return agent_error_reply(400, agent_do_texts::too_many_targets);
        std::vector<std::string> ids;
        std::set<std::string, std::less<>> seen;
        for (const core::JsonValue& item : target->as_array())
            if (item.is_string() && seen.insert(item.as_string()).second) ids.push_back(item.as_string());
        if (target->as_array().empty()) return agent_error_reply(400, agent_do_texts::empty_target);
        // The first item that names no clip, as it was written.
        for (const core::JsonValue& item : target->as_array()) {
            if (item.is_string() && project_of(v).clips.contains(item.as_string())) continue;
            const std::string written = core::json_to_string(item, core::JsonStyle::compact);
            return agent_error_reply(400, fmt::format(fmt::runtime(agent_do_texts::no_such_target), written));
        }
        // A step that can't be done to a clip of that kind is refused here, before the selection
        // moves or a plan is shown.
        for (const core::ChatStep& s : steps)
            for (const std::string& id : ids)
                if (auto refused = step_kind_refusal(project_of(v), s, id))
                    return agent_error_reply(400, fmt::format("{} Leave \"{}\" out of \"target\".", *refused, id));
        if (!assistant_of(v).hooks.run_steps) return agent_error_reply(503, agent_do_texts::no_runner);
        person = selection_of(v);
        selection_of(v).selected_clip = ids.front();
        selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
        std::ranges::sort(selection_of(v).also_selected);
    }
    if (!assistant_of(v).hooks.run_steps) return agent_error_reply(503, agent_do_texts::no_runner);

    std::string described;
    for (const core::ChatStep& s : steps) {
        if (!described.empty()) described += "; ";
        described += core::chat_step_plan_text(s);
    }
    std::string note;
    if (needs_approval) {
        note = "An AI assistant would like to: " + described;
        if (root->contains("target")) note += " (on the clips it selected)";
        note += ". Check the plan below and press Apply if you agree.";
    } else {
        note = "An AI assistant is editing: " + described + ".";
    }
    const std::uint64_t before = project_revision_of(v);
    const std::size_t entries_before = assistant_of(v).chat.entries.size();
    AgentStepsOutcome outcome = assistant_of(v).hooks.run_steps(v, note, steps, needs_approval);
    if (outcome.waits_for_person) {
        // The plan keeps the clips the target named, and the selection goes back to the person's
        // until they apply it; what they apply is this assistant's edit to undo.
        auto& entries = assistant_of(v).chat.entries;
        for (std::size_t i = entries.size(); i > entries_before; --i) {
            ChatEntry& e = entries[i - 1];
            if (e.kind != ChatEntryKind::Plan || e.plan_state != PlanState::Waiting) continue;
            // The clips the plan was made against: those it runs on when applied.
            if (person) e.context = {e.revision, selected_clip_ids(v)};
            break;
        }
        if (person) selection_of(v) = std::move(*person);
        person.reset();
    }
    if (!needs_approval) assistant_of(v).agent.last_edit = {project_revision_of(v) != before, project_revision_of(v)};
    // Steps that were all refused leave the person's selection where it was.
    const bool none_done = std::ranges::none_of(outcome.results, [](const auto& r) { return r.first; });
    if (person && project_revision_of(v) == before && !outcome.waits_for_person && none_done)
        selection_of(v) = std::move(*person);

    core::JsonObject o;
    o.set("status", outcome.waits_for_person ? "needs_approval" : "done");
    core::JsonArray results;
    for (auto& [ok, text] : outcome.results) {
        core::JsonObject line;
        line.set("ok", ok);
        line.set("text", std::move(text));
        results.emplace_back(std::move(line));
    }
    o.set("results", std::move(results));
    o.set("revision", project_revision_of(v));
    return agent_json_reply(core::JsonValue(std::move(o)), 200);
}

AgentReply agent_undo(Vexel& v) {
    AgentLastEdit& mark = assistant_of(v).agent.last_edit;
    if (!mark.changed || mark.revision != project_revision_of(v) || !assistant_of(v).hooks.undo_assistant_edit)
        return agent_status_reply(409, "rejected", agent_do_texts::only_own, project_revision_of(v));
    const std::uint64_t before = project_revision_of(v);
    assistant_of(v).hooks.undo_assistant_edit(v);
    mark = {};
    if (project_revision_of(v) == before)
        return agent_status_reply(409, "rejected", agent_do_texts::nothing_undone, project_revision_of(v));
    core::JsonObject o;
    o.set("status", "done");
    o.set("revision", project_revision_of(v));
    return agent_json_reply(core::JsonValue(std::move(o)), 200);
}

bool handle_agent_request(Vexel& v, AgentCall call) {
    // The server gave up on this call (504): it must have no effect.
    if (call.reply.is_closed()) return false;
    ++assistant_of(v).agent.calls;
    AgentReply reply;
    if (call.method == "GET" && call.path == "/v1/state") reply = agent_json_reply(agent_state_json(v), 200);
    else if (call.method == "GET" && call.path == "/v1/commands") {
        core::JsonObject o;
        o.set("commands", agent_command_document());
        reply = agent_json_reply(core::JsonValue(std::move(o)), 200);
    } else if (call.method == "POST" && call.path == "/v1/do") reply = run_agent_steps(v, call.body);
    else if (call.method == "POST" && call.path == "/v1/undo") reply = agent_undo(v);
    else reply = agent_error_reply(404, agent_texts::unknown_call);
    (void)call.reply.try_send(std::move(reply));
    return true;
}

std::filesystem::path agent_folder_of(const Vexel& v) { return agent_file_folder(store_of(v).dir); }

namespace {

gui::Task<void> pump_agent_calls(base::Receiver<AgentCall> calls, gui::WeakEntity<Vexel> view, gui::App& app) {
    for (;;) {
        auto receiving = gui::receive(calls);
        std::optional<AgentCall> call = co_await receiving;
        if (!call) co_return;
        bool alive = false;
        (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
            alive = true;
            if (handle_agent_request(v, std::move(*call))) cx.notify();
        });
        if (!alive) co_return;  // the view is gone: the dropped call gets its 504
    }
}

}  // namespace

void set_assistants_enabled(Vexel& v, bool on) {
    AgentBridge& bridge = assistant_of(v).agent;
    // The pump goes first: with the call queue closed, stopping the server waits for no answer.
    bridge.pump_task.reset();
    bridge.server.reset();  // the listener closes at once
    bridge.last_edit = {};
    const std::filesystem::path folder = agent_folder_of(v);
    bridge.file.release();
    remove_agent_file(folder);
    if (on) {
        auto server = start_agent_server(make_agent_key(), bridge.options);
        if (!server) {
            bridge.status_message = "Couldn't start: " + server.error();
            return;
        }
        if (auto written = write_agent_file(folder, server->port, server->key); !written) {
            bridge.status_message = "Couldn't write the connection file: " + written.error();
            return;  // dropping the handle stops the new server again
        }
        bridge.file.hold(folder);
        if (services_of(v).app) {
            bridge.pump_task = services_of(v).app->foreground().spawn(
                pump_agent_calls(server->calls, services_of(v).self, *services_of(v).app));
        }
        bridge.server = std::move(*server);
        bridge.file_folder = folder;
        bridge.status_message.reset();
    } else {
        bridge.words_shared = false;
    }
}

void agent_switch_clicked(Vexel& v) { set_assistants_enabled(v, !assistant_of(v).agent.server.has_value()); }

void agent_words_click(Vexel& v) {
    AgentBridge& bridge = assistant_of(v).agent;
    bridge.words_shared = bridge.server.has_value() && !bridge.words_shared;
}

void agent_copy_click(Vexel& v, gui::Clipboard& clipboard, std::size_t row) {
    const auto configs = mcp_client_configs();
    if (row >= configs.size()) return;
    clipboard.write_text(configs[row].second);
    set_status_str(v, "Copied. Paste it where your assistant asks for a connection.");
}

std::string agent_ready_text(const Vexel& v) {
    const std::uint64_t n = assistant_of(v).agent.calls;
    return "Ready. " + std::to_string(n) + (n == 1 ? " call" : " calls") +
           " so far. Switch it off and on again for a new key.";
}

void check_agent_file_at_start(const Vexel& v) { check_stale_agent_file(agent_folder_of(v)); }

}  // namespace app
