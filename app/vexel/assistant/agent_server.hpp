#pragma once
// The control API's door: the bearer key, the request checks, the rate limit, the "agent-door"
// server that hands each admitted call to the UI thread and waits for its answer, and the connection
// file agent.json that tells local clients the port and key. Nothing here touches the editor's view;
// the router that answers calls is in agent.hpp.
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/channel.hpp"
#include "core/json.hpp"
#include "platform/local_http_server.hpp"

namespace app {

inline constexpr std::size_t agent_body_cap = 65536;
inline constexpr std::string_view agent_file_name = "agent.json";

namespace agent_texts {
inline constexpr std::string_view from_web_page = "Requests from web pages are not allowed.";
inline constexpr std::string_view wrong_address = "Wrong address.";
inline constexpr std::string_view wrong_key =
    "Wrong or missing key. Switch AI assistants off and on in Korvane (Ask tab) for a new one.";
inline constexpr std::string_view too_many = "Too many calls this minute. Wait a little.";
inline constexpr std::string_view too_big = "That request is too big.";
inline constexpr std::string_view busy = "Korvane is busy with another call. Try again in a moment.";
inline constexpr std::string_view late = "Korvane didn't answer in time. Is it showing a dialog?";
inline constexpr std::string_view unknown_call =
    "Unknown call. Use GET /v1/state, GET /v1/commands, POST /v1/do or POST /v1/undo.";
inline constexpr std::string_view no_random = "no random numbers for a key";
}  // namespace agent_texts

struct AgentReply {
    std::string body;  // compact JSON
    std::uint16_t status = 200;
};

// {"status":"error","message":message}
[[nodiscard]] AgentReply agent_error_reply(std::uint16_t status, std::string_view message);
// {"status":"busy","message":message}
[[nodiscard]] AgentReply agent_busy_reply(std::uint16_t status, std::string_view message);
// Any JSON value, written compactly.
[[nodiscard]] AgentReply agent_json_reply(const core::JsonValue& value, std::uint16_t status);

// One admitted call on its way to the UI thread. The reply sender's receiver is gone once the
// server gave up waiting (504): such a call is dropped.
struct AgentCall {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
    base::Sender<AgentReply> reply;
};

// 64 lower-case hexadecimal digits from 32 bytes of getrandom; empty when the system gives none.
[[nodiscard]] std::string make_agent_key();

// Checks 1 to 3 of a call, in order: an Origin header (even empty), the Host value, the bearer key
// (compared in time that depends only on the lengths). None when the call may pass.
[[nodiscard]] std::optional<AgentReply> check_agent_request(const std::optional<std::string>& host,
                                                            const std::optional<std::string>& origin,
                                                            const std::optional<std::string>& authorization,
                                                            std::string_view key, std::uint16_t port);

// Whether the two texts are equal, in time that depends only on their lengths.
[[nodiscard]] bool keys_match(std::string_view sent, std::string_view key) noexcept;

// At most 30 admitted calls in any 60 seconds. Owned by the server thread.
class CallRateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // True when the call may pass, and then it is recorded; a refused call is not.
    [[nodiscard]] bool admit(Clock::time_point now);

private:
    std::deque<Clock::time_point> accepted_;
};

struct AgentServerOptions {
    std::chrono::milliseconds answer_limit{20000};  // the wait for the UI's answer
    // The clock of the rate limit (tests move it); none: the steady clock.
    std::function<CallRateLimiter::Clock::time_point()> clock;
};

// A running control API. Dropping it stops the server: the call queue closes first (a call still
// queued gets its 504 at once), then the listener closes, a call in hand is still answered, and
// the server's threads are joined.
struct AgentServerHandle {
    std::string key;
    std::uint16_t port = 0;
    platform::LocalHttpServer server;
    base::Receiver<AgentCall> calls;  // after `server`: gone before the server waits for its threads
};

// Starts the server on 127.0.0.1 with a port the system picks. "no random numbers for a key" for
// an empty key, else the bind or thread failure.
[[nodiscard]] std::expected<AgentServerHandle, std::string> start_agent_server(std::string key,
                                                                               AgentServerOptions options = {});

// The folder of agent.json: the parent of the project store folder, or that folder itself.
[[nodiscard]] std::filesystem::path agent_file_folder(const std::filesystem::path& store_folder);
// The folder the tool server mode reads agent.json from (the editor's own store folder rule).
[[nodiscard]] std::filesystem::path agent_file_folder();

// Creates the folder, then writes {"port":N,"token":"..."} with mode 0600, never through a link,
// under a temporary name renamed into place. The error sentence on failure.
[[nodiscard]] std::expected<void, std::string> write_agent_file(const std::filesystem::path& folder, std::uint16_t port,
                                                                std::string_view key);
// Deletes agent.json in the folder; every error is ignored. Inline: the root state's end calls it, and
// code that never starts a server need not link the server.
inline void remove_agent_file(const std::filesystem::path& folder) noexcept {
    std::error_code ignored;
    std::filesystem::remove(folder / agent_file_name, ignored);
}
// At start: a connection file stays only when 127.0.0.1 at its port accepts a connection within
// `wait`; an unreadable one, or one without a whole "port", is deleted too.
void check_stale_agent_file(const std::filesystem::path& folder,
                            std::chrono::milliseconds wait = std::chrono::milliseconds(300));

// Whether 127.0.0.1 accepts a TCP connection on the port within `wait`.
[[nodiscard]] bool loopback_port_answers(std::uint16_t port, std::chrono::milliseconds wait);

}  // namespace app
