/*
 * Answers JSON-RPC messages from standard input, one a line, and turns tool calls into HTTP
 * requests to the editor's control API on the loopback address. run_mcp_server reads and cuts the
 * input, handle_mcp_message checks a message and picks the answer, and call_local_api finds the
 * port and token in a file and makes the request. Arguments of korvane_do are checked before the
 * bridge is called, so a wrong one is answered with a sentence that names it. handle_mcp_message
 * keeps no state between messages, so it does not insist that initialize comes first.
 */
#include "app/vexel/assistant/mcp_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/assistant/mcp_lines.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/phrase.hpp"

namespace app {

namespace {

constexpr std::size_t mcp_reply_cap = 16u << 20;  // a reply above this is no reply of the editor's

// Replies must be compact: a newline ends a message on this channel, so a reply spread over
// several lines would be read as several messages.
std::string mcp_compact(const core::JsonValue& v) { return core::json_to_string(v, core::JsonStyle::compact); }

core::JsonValue mcp_object_schema() {
    core::JsonObject o;
    o.set("type", "object");
    o.set("properties", core::JsonObject{});
    return core::JsonValue(std::move(o));
}

core::JsonValue mcp_typed(std::string_view type) {
    core::JsonObject o;
    o.set("type", type);
    return core::JsonValue(std::move(o));
}

// States to the client what mcp_do_argument_fault later enforces, so the two have to change
// together. target is left out of the required list because a call without it acts on the current
// selection, and a step needs only a.
core::JsonValue mcp_do_schema() {
    core::JsonObject expect;
    expect.set("type", "integer");
    expect.set("description", "The revision from korvane_state. If the project changed since, nothing is done.");
    core::JsonObject target;
    target.set("type", "array");
    target.set("items", mcp_typed("string"));
    target.set("description", "Clip ids the steps apply to (otherwise the person's current selection).");
    core::JsonObject step_props;
    step_props.set("a", mcp_typed("string"));
    core::JsonObject v;
    v.set("type", core::JsonArray{core::JsonValue("number"), core::JsonValue("null")});
    step_props.set("v", std::move(v));
    step_props.set("s", mcp_typed("string"));
    core::JsonObject step;
    step.set("type", "object");
    step.set("properties", std::move(step_props));
    step.set("required", core::JsonArray{core::JsonValue("a")});
    core::JsonObject steps;
    steps.set("type", "array");
    steps.set("items", std::move(step));
    core::JsonObject props;
    props.set("expect_revision", std::move(expect));
    props.set("target", std::move(target));
    props.set("steps", std::move(steps));
    core::JsonObject o;
    o.set("type", "object");
    o.set("properties", std::move(props));
    o.set("required", core::JsonArray{core::JsonValue("expect_revision"), core::JsonValue("steps")});
    return core::JsonValue(std::move(o));
}

// One row of the tool table: name and description are shown to the client, method and path are
// handed to the bridge. The views point at string literals, which live as long as the program.
struct McpTool {
    std::string_view name;
    std::string_view description;
    std::string_view method;
    std::string_view path;
};

// A row added here is listed and can be called without further code. A tool that takes arguments
// also needs its schema in mcp_tool_list and its body in handle_mcp_message, which both pick out
// korvane_do by name.
constexpr McpTool mcp_tools[] = {
    {"korvane_state",
     "Read the open Korvane project: its tracks, clips (ids, times, files), the current revision, what the person is "
     "waiting on, and the names of every action, transition, effect, movement and speed ramp you may use. Call this "
     "first, and again after every edit.",
     "GET", "/v1/state"},
    {"korvane_commands", "The full list of editing commands with examples (what each action's a, v and s mean).", "GET",
     "/v1/commands"},
    {"korvane_do",
     "Edit the project with steps. Each step is {a: action name, v: a number or null, s: a name or text}. Up to "
     "three small additive steps (a text style, colour or animation, an effect, a transition, a movement, "
     "cinematic, a blurred background) are done at once. Anything that removes, cuts, "
     "exports, changes speed or volume, or is a longer job is shown to the person as a plan and only runs when they "
     "click Apply: the answer then says needs_approval, and you should tell the person to look at the Ask tab. You "
     "can't undo or redo with steps.",
     "POST", "/v1/do"},
    {"korvane_undo", "Undo your own last edit, only if nothing has changed since.", "POST", "/v1/undo"},
};

// Walks member names down nested objects, so {"params", "name"} reaches the name inside params.
// Null comes back as soon as a level is no object or lacks the key, which lets callers make one
// check for the whole path. The pointer aims into v and must not outlive it.
const core::JsonValue* mcp_at(const core::JsonValue& v, std::initializer_list<std::string_view> path) {
    const core::JsonValue* cur = &v;
    for (std::string_view key : path) {
        const core::JsonObject* o = cur->if_object();
        if (!o) return nullptr;
        cur = o->find(key);
        if (!cur) return nullptr;
    }
    return cur;
}

// Failed calls use this form too, with isError set: the assistant then reads the reason as
// content, while JSON-RPC errors are kept for malformed messages and for unknown methods or tools.
core::JsonValue mcp_tool_result(std::string text, bool is_error) {
    core::JsonObject item;
    item.set("type", "text");
    item.set("text", std::move(text));
    core::JsonObject o;
    o.set("content", core::JsonArray{core::JsonValue(std::move(item))});
    o.set("isError", is_error);
    return core::JsonValue(std::move(o));
}

// The name list an action's s is held against, for the sentence that names a name it lacks.
std::optional<core::ChatList> mcp_name_list(core::ChatAction a) {
    using core::ChatAction;
    using core::ChatList;
    // Actions without a name list fall to the default, and the caller then uses its general
    // sentence about v and s.
    switch (a) {
    case ChatAction::Ramp: return ChatList::Ramps;
    case ChatAction::Remove: return ChatList::Removable;
    case ChatAction::Fit: return ChatList::Fits;
    case ChatAction::TextStyle: return ChatList::TextStyles;
    case ChatAction::TextColour: return ChatList::TextColours;
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut:
    case ChatAction::CaptionAnimation: return ChatList::TextAnimations;
    case ChatAction::Select: return ChatList::Selectors;
    case ChatAction::ZoomHere: return ChatList::ZoomAreas;
    case ChatAction::Shape: return ChatList::Shapes;
    case ChatAction::Track: return ChatList::TrackActions;
    case ChatAction::AddTrack: return ChatList::TrackKinds;
    case ChatAction::Transition:
    case ChatAction::TransitionAll: return ChatList::Transitions;
    case ChatAction::Effect: return ChatList::Effects;
    case ChatAction::Movement: return ChatList::Movements;
    default: return std::nullopt;
    }
}

// The first argument of a korvane_do call that is not what the tool's schema says, as the sentence
// the assistant reads; none when the call may go to the editor. The editor reads a wrongly typed
// argument as a missing one (a `target` that is no list would edit the person's selection), so the
// types are held here, where the argument's name is still known.
std::optional<std::string> mcp_do_argument_fault(const core::JsonValue* args) {
    // Missing arguments are the control API's to name; it is asked with {}.
    if (!args) return std::nullopt;
    // Arguments given as null end up here and are refused, unlike arguments that are left out.
    if (!args->is_object())
        return std::string("The arguments of korvane_do must be an object with expect_revision and steps.");
    const core::JsonObject& o = args->as_object();
    const core::JsonValue* expect = o.find("expect_revision");
    if (expect && !expect->is_unsigned())
        return std::string("The argument expect_revision must be a whole number: the revision from korvane_state.");
    if (const core::JsonValue* target = o.find("target")) {
        const core::JsonArray* ids = target->if_array();
        // all_of holds for an empty list, so without this test [] would pass the check below.
        if (ids && ids->empty())
            return std::string(
                "The argument target is an empty list: leave it out to edit the person's selection, or "
                "list clip ids from korvane_state.");
        if (!ids || !std::ranges::all_of(*ids, [](const core::JsonValue& id) { return id.is_string(); }))
            return std::string("The argument target must be a list of clip ids (texts) from korvane_state.");
    }
    const core::JsonValue* steps = o.find("steps");
    if (!steps) return std::nullopt;
    const core::JsonArray* list = steps->if_array();
    if (!list) return std::string("The argument steps must be a list of steps, each {a, v, s}.");
    // The first faulty step ends the check, so a call reports one fault at a time. An empty list
    // has no step to fault and goes on to the editor.
    for (std::size_t i = 0; i < list->size(); ++i) {
        const core::JsonObject* step = (*list)[i].if_object();
        if (!step) return fmt::format("The step at index {} must be an object {{a, v, s}}.", i);
        const core::JsonValue* a = step->find("a");
        const std::string* name = a ? a->if_string() : nullptr;
        if (!name)
            return fmt::format("The step at index {} needs a: the action's name (a text). korvane_commands lists them.",
                               i);
        const std::optional<core::ChatAction> action = core::chat_action_from_name(*name);
        if (!action)
            return fmt::format(
                "The step at index {} names the action \"{}\", which there is none of. korvane_commands "
                "lists the actions.",
                i, *name);
        const core::JsonValue* v = step->find("v");
        // is_number alone would accept an infinite value, should the parser give one for a literal
        // such as 1e999.
        if (v && !v->is_null() && !(v->is_number() && std::isfinite(v->as_double())))
            return fmt::format("The step at index {} ({}) has a v that is not a number or null.", i, *name);
        const core::JsonValue* s = step->find("s");
        if (s && !s->is_null() && !s->is_string())
            return fmt::format("The step at index {} ({}) has an s that is not a text.", i, *name);
        // A missing v and a null v both become no value, and a missing or null s becomes an empty
        // text, so chat_step_valid sees one form of each. The trimming serves this check only: the
        // body sent to the editor carries s as the client wrote it.
        core::ChatStep read{*action, v && v->is_number() ? std::optional<double>(v->as_double()) : std::nullopt,
                            s && s->is_string() ? std::string(base::trim_white_space(s->as_string())) : std::string()};
        if (core::chat_step_valid(read)) continue;
        const std::optional<core::ChatList> names = mcp_name_list(read.a);
        // The name is blamed only when it can be the cause: the action has a list, s is not empty,
        // and s is neither on the list nor accepted by text_colour_hex. A step with a good name
        // but an unfit v gets the general sentence below.
        if (names && !read.s.empty() && !core::is_one_of(*names, read.s) && !core::text_colour_hex(read.s))
            return fmt::format(
                "The step at index {} ({}) names \"{}\", which is not one of its names. korvane_state "
                "lists them.",
                i, *name, read.s);
        return fmt::format(
            "The step at index {} ({}) has a v or s that it doesn't take. korvane_commands says what "
            "each action takes.",
            i, *name);
    }
    return std::nullopt;
}

// The control API's answers name its HTTP calls, which an assistant on this server can't make:
// they are read as the tools that make them.
std::string mcp_tool_words(std::string text) {
    // "by /undo" needs a row of its own because the "POST /v1/undo" row matches only the full
    // call. For example, "ask GET /v1/state again" becomes "ask korvane_state again".
    static constexpr std::pair<std::string_view, std::string_view> calls[] = {{"GET /v1/state", "korvane_state"},
                                                                              {"GET /v1/commands", "korvane_commands"},
                                                                              {"POST /v1/do", "korvane_do"},
                                                                              {"POST /v1/undo", "korvane_undo"},
                                                                              {"by /undo", "by korvane_undo"}};
    for (auto [call, tool] : calls)
        for (auto at = text.find(call); at != std::string::npos; at = text.find(call, at + tool.size()))
            text.replace(at, call.size(), tool);
    return text;
}

// Wraps a refusal decided here in the same body the control API's error reply has, so the
// assistant meets one format whichever side refused.
core::JsonValue mcp_refusal(std::string_view message) {
    return mcp_tool_result(agent_error_reply(400, message).body, true);
}
}  // namespace

// None for a message without an id: that is a notification, which JSON-RPC leaves unanswered. An
// id of null is present and does get its answer, which is why the id is an optional and not just a
// JSON value.
std::optional<std::string> mcp_result_reply(const std::optional<core::JsonValue>& id, core::JsonValue result) {
    if (!id) return std::nullopt;
    core::JsonObject o;
    o.set("jsonrpc", "2.0");
    o.set("id", *id);
    o.set("result", std::move(result));
    return mcp_compact(core::JsonValue(std::move(o)));
}

std::optional<std::string> mcp_error_reply(const std::optional<core::JsonValue>& id, int code,
                                           std::string_view message) {
    if (!id) return std::nullopt;
    core::JsonObject error;
    error.set("code", static_cast<std::int64_t>(code));
    error.set("message", message);
    core::JsonObject o;
    o.set("jsonrpc", "2.0");
    o.set("id", *id);
    o.set("error", std::move(error));
    return mcp_compact(core::JsonValue(std::move(o)));
}

const core::JsonValue& mcp_tool_list() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const core::JsonValue list = [] {
        core::JsonArray out;
        for (const McpTool& t : mcp_tools) {
            core::JsonObject o;
            o.set("name", t.name);
            o.set("description", t.description);
            // The other tools take no arguments and advertise an object without properties.
            o.set("inputSchema", t.name == "korvane_do" ? mcp_do_schema() : mcp_object_schema());
            out.emplace_back(std::move(o));
        }
        return core::JsonValue(std::move(out));
    }();
    return list;
}

// Checks go from the outside in: encoding, JSON, object, id, method, params, and only then which
// method it is. Errors found before the id is known carry id null, as JSON-RPC asks; from the
// params check on, the message's own id is used, and without one nothing is returned.
std::optional<std::string> handle_mcp_message(std::string_view line, const LocalApiBridge& bridge) {
    // Bytes that are not UTF-8 are no JSON text either.
    if (!base::is_valid_utf8(line)) return mcp_error_reply(core::JsonValue(), -32700, "Parse error.");
    auto parsed = core::json_from_str(line);
    if (!parsed) return mcp_error_reply(core::JsonValue(), -32700, "Parse error.");
    const core::JsonValue& msg = *parsed;
    if (msg.is_array())
        return mcp_error_reply(core::JsonValue(), -32600, "Batches are not supported: send one message per line.");
    // A bare value is no request, and has no id a notification could lack.
    if (!msg.is_object()) return mcp_error_reply(core::JsonValue(), -32600, "Invalid Request");
    std::optional<core::JsonValue> id;
    // Left empty when the member is absent, which makes both reply builders return none. A null id
    // is copied like any other and so still gets answers.
    if (const core::JsonObject* o = msg.if_object(); o && o->contains("id")) id = *o->find("id");
    // An id is a text, a number or null; any other id can't be answered by, so it is no request.
    if (id && (id->is_object() || id->is_array()))
        return mcp_error_reply(core::JsonValue(), -32600, "Invalid Request: the id must be a text or a number.");
    const core::JsonValue* method_value = mcp_at(msg, {"method"});
    const std::string* method = method_value ? method_value->if_string() : nullptr;
    // Without a method it is neither a request nor a notification: the answer goes to id null when
    // the message has no id of its own.
    if (!method) return mcp_error_reply(id.value_or(core::JsonValue()), -32600, "Invalid Request: there is no method.");
    // A params of null passes as if it were absent. Text, list, number, object and null are all
    // covered, so the last case of the chain can only be a boolean.
    if (const core::JsonValue* params = mcp_at(msg, {"params"}); params && !params->is_object() && !params->is_null())
        return mcp_error_reply(
            id, -32602,
            fmt::format("Invalid params: params must be an object, not {}.", params->is_string()   ? "a text"
                                                                             : params->is_array()  ? "a list"
                                                                             : params->is_number() ? "a number"
                                                                                                   : "true or false"));
    if (*method == "ping") return mcp_result_reply(id, core::JsonObject{});
    if (*method == "initialize") {
        const core::JsonValue* asked = mcp_at(msg, {"params", "protocolVersion"});
        core::JsonObject caps;
        caps.set("tools", core::JsonObject{});
        core::JsonObject info;
        info.set("name", "korvane");
        info.set("version", "1.3.1");
        core::JsonObject r;
        // The client's own version text is repeated back; the fixed one is used when it sent none
        // or sent something other than a text.
        r.set("protocolVersion", asked && asked->is_string() ? asked->as_string() : std::string("2024-11-05"));
        r.set("capabilities", std::move(caps));
        r.set("serverInfo", std::move(info));
        return mcp_result_reply(id, core::JsonValue(std::move(r)));
    }
    if (*method == "tools/list") {
        core::JsonObject r;
        r.set("tools", mcp_tool_list());
        return mcp_result_reply(id, core::JsonValue(std::move(r)));
    }
    if (*method == "tools/call") {
        const core::JsonValue* name = mcp_at(msg, {"params", "name"});
        const McpTool* tool = nullptr;
        if (name && name->is_string())
            for (const McpTool& t : mcp_tools)
                if (t.name == name->as_string()) tool = &t;
        if (!tool) {
            // The name the call gave, so the assistant sees what it got wrong; a name too long for
            // any tool is not repeated.
            const std::string* asked = name ? name->if_string() : nullptr;
            if (!asked || asked->size() > 80) return mcp_error_reply(id, -32602, "Unknown tool.");
            // Written as JSON text, a name with quotes or line breaks comes out escaped and can't
            // break up the sentence it stands in.
            core::JsonValue quoted(*asked);
            return mcp_error_reply(id, -32602,
                                   fmt::format("Unknown tool {}. The tools are korvane_state, korvane_commands, "
                                               "korvane_do and korvane_undo.",
                                               core::json_to_string(quoted, core::JsonStyle::compact)));
        }
        std::optional<std::string> body;
        // For the other tools any arguments are ignored and body stays empty, so korvane_undo goes
        // out as a POST with a content length of 0.
        if (tool->name == "korvane_do") {
            const core::JsonValue* args = mcp_at(msg, {"params", "arguments"});
            // The size check below counts this compact form, the same bytes that would be sent, so
            // spaces between the client's tokens don't count.
            body = args ? mcp_compact(*args) : std::string("{}");
            // The control API refuses such a body before reading it, which a sender only sees as a
            // broken connection: the answer it would give is given here.
            if (body->size() > agent_body_cap) return mcp_result_reply(id, mcp_refusal(agent_texts::too_big));
            if (auto fault = mcp_do_argument_fault(args)) return mcp_result_reply(id, mcp_refusal(*fault));
        }
        const LocalApiResult reply = bridge(tool->method, tool->path, std::move(body));
        // The test of reply must come first, since there is no status to read when the call itself
        // failed. Status 0, which raw_reply_status gives for an unreadable status line, counts as
        // failed too.
        const bool failed = !reply || reply->status < 200 || reply->status > 299;
        // Only failed replies are reworded. A successful body passes unchanged, so project text
        // that happens to contain "GET /v1/state" stays as it is.
        core::JsonValue result = reply ? mcp_tool_result(failed ? mcp_tool_words(reply->body) : reply->body, failed)
                                       : mcp_tool_result(reply.error(), true);
        return mcp_result_reply(id, std::move(result));
    }
    core::JsonValue named(*method);
    return mcp_error_reply(id, -32601,
                           fmt::format("Method not found: {}.",
                                       method->size() > 80 ? std::string("(a name too long to repeat)")
                                                           : core::json_to_string(named, core::JsonStyle::compact)));
}

// Takes the second word of the reply: "HTTP/1.1 200 OK" gives 200. The result is 0 when there is
// no second word, when it is no plain number, or when it is above 65535. The first word is not
// looked at.
std::uint16_t raw_reply_status(std::string_view text) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    std::size_t i = 0;
    std::string_view words[2];
    for (int w = 0; w < 2; ++w) {
        while (i < text.size() && is_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        words[w] = text.substr(start, i - start);
    }
    std::string_view s = words[1];
    // from_chars takes no leading plus, so one is dropped here: "+200" reads as 200, "++200" gives
    // 0.
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return 0;
    std::uint32_t n = 0;
    // end has to reach the end of the word, or "20x" would be read as 20. The 32-bit n lets 70000
    // be parsed and then refused by range; a number too long even for that sets ec.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n > 65535) return 0;
    return static_cast<std::uint16_t>(n);
}

// Makes one request on a connection of its own. Failures up to and including the sending give the
// fixed mcp_not_ready text; later ones say that Korvane didn't answer, because by then the editor
// may have acted on the request. The port and token are read again for each call, so a file
// rewritten in between is picked up.
LocalApiResult call_local_api_in(const std::filesystem::path& folder, std::string_view method, std::string_view path,
                                 std::optional<std::string> body) {
    const auto not_ready = [] { return std::unexpected(std::string(mcp_not_ready)); };
    auto bytes = core::read_file_bytes(folder / agent_file_name);
    if (!bytes) return not_ready();
    auto doc = core::json_from_str(*bytes);
    if (!doc || !doc->is_object()) return not_ready();
    const core::JsonValue* port_value = doc->as_object().find("port");
    const core::JsonValue* token = doc->as_object().find("token");
    if (!port_value || !port_value->is_unsigned() || !token || !token->is_string()) return not_ready();
    const auto port = static_cast<std::uint16_t>(port_value->as_unsigned() & 0xffff);

    // Non-blocking, so that connect returns at once and poll can limit the wait. Blocking mode is
    // put back once connected: the send and receive loops below rely on it and would otherwise
    // fail with EAGAIN whenever the socket is not ready.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return not_ready();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // Waits up to three seconds. A writable socket only says that the attempt is over, a
        // refused one included, so SO_ERROR is asked whether it succeeded.
        if (::poll(&p, 1, 3000) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    if (!connected) {
        ::close(fd);
        return not_ready();
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Limits the wait of each recv, so the 30 seconds start anew with every piece that arrives.
    timeval limit{30, 0};
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    const std::string payload = body.value_or(std::string());
    // "Connection: close" matters to the receive loop, which takes the end of the connection as
    // the end of the reply and reads no length from its headers. Content-Length counts the payload
    // in bytes, not characters. The Host is the loopback address with the port, one of the two
    // forms the control API lets pass.
    std::string request = std::string(method) + " " + std::string(path) +
                          " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer " +
                          token->as_string() +
                          "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(payload.size()) +
                          "\r\nConnection: close\r\n\r\n" + payload;
    std::size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a connection closed by the editor into an error return; otherwise
        // SIGPIPE would by default end the whole server. send may take only part of the data, so
        // the loop goes on from sent.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return not_ready();
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string got;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close, which may overwrite errno. On a blocking socket, EAGAIN or
            // EWOULDBLOCK means that the receive limit ran out.
            const int err = errno;
            ::close(fd);
            const bool timed_out = err == EAGAIN || err == EWOULDBLOCK;
            return std::unexpected("Korvane didn't answer: " +
                                   std::string(timed_out ? "no reply within 30 seconds" : std::strerror(err)));
        }
        got.append(buf, static_cast<std::size_t>(n));
        // Tested after each append, so got goes past the cap by at most one buffer, 16384 bytes.
        if (got.size() > mcp_reply_cap) {
            ::close(fd);
            return std::unexpected(std::string("Korvane didn't answer: reply too large"));
        }
    }
    ::close(fd);
    // The body is placed inside a JSON reply, which has to be UTF-8, so the bytes are converted
    // before the text is split.
    const std::string text = base::to_valid_utf8(got);
    LocalApiReply reply;
    reply.status = raw_reply_status(text);
    // The first empty line ends the headers, and 4 is the length of that separator. Without one
    // the body stays empty while the status is still returned.
    if (const auto blank = text.find("\r\n\r\n"); blank != std::string::npos) reply.body = text.substr(blank + 4);
    return reply;
}

LocalApiResult call_local_api(std::string_view method, std::string_view path, std::optional<std::string> body) {
    return call_local_api_in(agent_file_folder(), method, path, std::move(body));
}

namespace {

// Unicode white space at both ends; what is left decides whether the line is empty.
bool mcp_blank_line(std::string_view line) {
    // Works on decoded characters because white space such as U+00A0 or U+3000 takes several bytes
    // in UTF-8, which a test byte by byte would miss. A line with no characters counts as blank.
    for (char32_t c : base::decode_utf8(line)) {
        const bool space = c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xa0 || c == 0x1680 ||
                           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
                           c == 0x3000;
        if (!space) return false;
    }
    return true;
}

constexpr std::string_view mcp_too_long = "That message is longer than 4 MB, so it was not read.";

}  // namespace

// Runs until the input ends or an answer can't be written, and returns 0 either way. The lines of
// one read are answered before the next read, so replies keep the input order and no two tool
// calls overlap.
int run_mcp_server() {
    // A line over the reader's cap is answered with an error and skipped as it comes, so endless
    // input without a line end (a /dev/zero) costs no more memory than the cap.
    McpLineReader reader;
    char buf[65536];
    auto write_line = [](const std::string& text) {
        // The flush is needed because stdout is usually fully buffered on a pipe: a client waiting
        // for this answer before it sends more would wait forever.
        const std::string out = text + "\n";
        return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    };
    for (bool ended = false; !ended;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The end of input and a read error are treated alike. end() releases a last line without
        // a newline, and the inner loop still answers it before the outer loop stops.
        if (n <= 0) {
            ended = true;
            reader.end();
        } else {
            reader.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        }
        // One read can complete several lines or none, so the queue is emptied each time. Blank
        // lines leave reply empty and are passed over in silence.
        while (std::optional<McpLineReader::Item> item = reader.next()) {
            std::optional<std::string> reply;
            if (item->kind == McpLineReader::Item::Kind::too_long)
                reply = mcp_error_reply(item->id.value_or(core::JsonValue()), -32600, mcp_too_long);
            else if (!mcp_blank_line(item->line)) reply = handle_mcp_message(item->line, call_local_api);
            if (reply && !write_line(*reply)) return 0;
        }
    }
    return 0;
}

// Returns pairs of a label and a text to copy: a shell command first, then a JSON configuration.
// Without a program path both fall back to the bare name, which then has to be found through PATH.
std::vector<std::pair<std::string, std::string>> mcp_client_configs_for(const std::optional<std::string>& program) {
    const std::string path = program.value_or("Korvane");
    std::string quoted;
    // These characters keep a meaning inside double quotes, the exclamation mark in interactive
    // shells, so a path with one of them goes into single quotes. A path with only an apostrophe
    // stays in double quotes, where it is harmless.
    if (path.find_first_of("\"$\\`!") != std::string::npos) {
        // Inside single quotes the shell reads every byte as written; a quote itself is closed,
        // escaped and opened again.
        quoted = "'";
        // For example, /opt/a$b/it's becomes '/opt/a$b/it'\''s'.
        for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
    } else {
        quoted = "\"" + path + "\"";
    }
    core::JsonObject server;
    // The unquoted path goes in here: the JSON writer does its own escaping, and shell quotes
    // would become part of the file name.
    server.set("command", path);
    server.set("args", core::JsonArray{core::JsonValue("--mcp")});
    core::JsonObject servers;
    servers.set("korvane", std::move(server));
    core::JsonObject root;
    root.set("mcpServers", std::move(servers));
    return {{"Claude Code", "claude mcp add korvane -- " + quoted + " --mcp"},
            {"Claude Desktop and other apps", mcp_compact(core::JsonValue(std::move(root)))}};
}

std::vector<std::pair<std::string, std::string>> mcp_client_configs() {
    std::error_code ec;
    // On Linux this link points to the running program's file, so the configurations name the copy
    // that is in use. With ec passed, a failure is reported there and not thrown.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return mcp_client_configs_for(std::nullopt);
    return mcp_client_configs_for(base::to_valid_utf8(self.string()));
}

}  // namespace app
