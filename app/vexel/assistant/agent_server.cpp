/*
 * Guards the local control API and passes its calls from the server's thread to the UI thread.
 * start_agent_server builds one AgentDoor that the HTTP server's gate and answer callbacks share:
 * the gate checks caller, key and rate under the door's mutex, then the answer callback queues the
 * call and waits for a reply. Whoever reads the handle's call queue sends that reply through the
 * sender inside the AgentCall. The remaining functions write the connection file and, at start,
 * delete one whose port no longer accepts connections.
 */
#include "app/vexel/assistant/agent_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <utility>

#include "app/shell/data_dir.hpp"
#include "app/vexel/assistant/loopback_caller.hpp"
#include "app/vexel/writer/private_file.hpp"
#include "core/forms/settings_docs.hpp"

namespace app {

AgentReply agent_error_reply(std::uint16_t status, std::string_view message) {
    core::JsonObject o;
    o.set("status", "error");
    o.set("message", message);
    return {core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact), status};
}

// Used here for 503 and 504, where the call passed the gate but got no answer; refusals go through
// agent_error_reply.
AgentReply agent_busy_reply(std::uint16_t status, std::string_view message) {
    core::JsonObject o;
    o.set("status", "busy");
    o.set("message", message);
    return {core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact), status};
}

AgentReply agent_json_reply(const core::JsonValue& value, std::uint16_t status) {
    return {core::json_to_string(value, core::JsonStyle::compact), status};
}

std::string make_agent_key() {
    std::array<unsigned char, 32> bytes{};
    std::size_t got = 0;
    // getrandom may hand back fewer bytes than asked, so each round fills the rest from `got`; an
    // interrupted call is simply tried again.
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The empty key is the failure signal: start_agent_server turns it into the no_random
            // error instead of opening a port.
            return {};
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    key.reserve(64);
    for (unsigned char b : bytes) {
        // High half first, so the byte 0x3f becomes "3f" and 32 bytes become 64 digits.
        key.push_back(digits[b >> 4]);
        key.push_back(digits[b & 15]);
    }
    return key;
}

bool keys_match(std::string_view sent, std::string_view key) noexcept {
    const std::size_t n = std::max(sent.size(), key.size());
    unsigned diff = 0;
    // The loop runs to the longer length and does not stop at the first difference. Past an end
    // the fillers are 0 and 1, and a real byte may equal a filler: the key followed by one byte of
    // value 1 leaves `diff` at 0, so the size test at the end is what refuses it.
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = i < sent.size() ? static_cast<unsigned char>(sent[i]) : 0u;
        const unsigned b = i < key.size() ? static_cast<unsigned char>(key[i]) : 1u;
        diff |= a ^ b;
    }
    return diff == 0 && sent.size() == key.size();
}

std::optional<AgentReply> check_loopback_caller(const std::optional<std::string>& host,
                                                const std::optional<std::string>& origin, std::uint16_t port) {
    if (origin) return agent_error_reply(403, agent_texts::from_web_page);
    if (!host) return agent_error_reply(403, agent_texts::wrong_address);
    std::string lower = *host;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string port_text = std::to_string(port);
    // The port must be part of the Host value: with port 4000, "LocalHost:4000" passes after
    // lowering, while "localhost" alone is refused.
    if (lower != "127.0.0.1:" + port_text && lower != "localhost:" + port_text)
        return agent_error_reply(403, agent_texts::wrong_address);
    return std::nullopt;
}

std::optional<AgentReply> check_agent_request(const std::optional<std::string>& host,
                                              const std::optional<std::string>& origin,
                                              const std::optional<std::string>& authorization, std::string_view key,
                                              std::uint16_t port) {
    if (auto refusal = check_loopback_caller(host, origin, port)) return refusal;
    constexpr std::string_view scheme = "Bearer ";
    std::string_view sent;
    // Any other form of the header leaves `sent` empty, and that cannot match because
    // start_agent_server takes no empty key.
    if (authorization && authorization->size() >= scheme.size() && authorization->starts_with(scheme))
        sent = std::string_view(*authorization).substr(scheme.size());
    if (!keys_match(sent, key)) return agent_error_reply(401, agent_texts::wrong_key);
    return std::nullopt;
}

// Entries are in time order, so only the front needs testing. After 30 calls at second 0, one at
// 59.9 is refused, since its age counts as 59; one at 60.0 drops the old entries and passes.
bool CallRateLimiter::admit(Clock::time_point now) {
    // An entry lasts 60 seconds: its age in whole seconds, rounded down, is at most 59.
    while (!accepted_.empty() && std::chrono::duration_cast<std::chrono::seconds>(now - accepted_.front()).count() > 59)
        accepted_.pop_front();
    if (accepted_.size() >= 30) return false;
    accepted_.push_back(now);
    return true;
}

namespace {

// What the server's thread keeps: the key, the limiter and the sending end of the call queue.
struct AgentDoor {
    std::string key;
    std::uint16_t port = 0;
    AgentServerOptions options;
    base::Sender<AgentCall> calls;
    std::mutex mutex;  // the worker is single, but the limiter must never be shared unguarded
    CallRateLimiter limiter;
};

platform::HttpReply agent_to_http(AgentReply r) { return {r.status, std::move(r.body)}; }

platform::HttpReply agent_answer_call(AgentDoor& door, platform::HttpCall http) {
    auto [reply_tx, reply_rx] = base::Channel<AgentReply>::bounded(1);
    AgentCall call{std::move(http.method), std::move(http.path), std::move(http.query), std::move(http.body),
                   std::move(reply_tx)};
    // try_send does not wait: the queue has room for one call, and another that comes while it is
    // full gets 503 at once rather than holding the server's thread.
    if (!door.calls.try_send(std::move(call))) return agent_to_http(agent_busy_reply(503, agent_texts::busy));
    auto reply = reply_rx.recv_timeout(door.options.answer_limit);
    // Leaving drops the reply receiver, so a late router sees the call as abandoned.
    if (!reply) return agent_to_http(agent_busy_reply(504, agent_texts::late));
    return agent_to_http(std::move(*reply));
}

}  // namespace

std::expected<AgentServerHandle, std::string> start_agent_server(std::string key, AgentServerOptions options) {
    if (key.empty()) return std::unexpected(std::string(agent_texts::no_random));
    auto [calls_tx, calls_rx] = base::Channel<AgentCall>::bounded(1);
    auto door = std::make_shared<AgentDoor>();
    door->key = key;
    door->options = std::move(options);
    door->calls = std::move(calls_tx);

    platform::LocalHttpOptions http;
    http.thread_name = "agent-door";
    http.body_cap = agent_body_cap;
    http.read_timeout = std::chrono::seconds(5);
    http.too_big = agent_to_http(agent_error_reply(413, agent_texts::too_big));
    // The callbacks hold the door by shared_ptr, because they outlive this function's own
    // reference.
    http.gate = [door](const platform::HttpGateHeaders& h) -> std::optional<platform::HttpReply> {
        std::lock_guard lock(door->mutex);
        if (auto refusal = check_agent_request(h.host, h.origin, h.authorization, door->key, door->port))
            return agent_to_http(std::move(*refusal));
        const auto now = door->options.clock ? door->options.clock() : CallRateLimiter::Clock::now();
        // The limiter comes after the key check, so calls with a wrong key use up none of the 30
        // places.
        if (!door->limiter.admit(now)) return agent_to_http(agent_error_reply(429, agent_texts::too_many));
        return std::nullopt;
    };
    http.answer = [door](platform::HttpCall call) { return agent_answer_call(*door, std::move(call)); };
    // The port is known only after binding; no call can arrive before start() returns it... but
    // the gate reads it under the lock, so set it before the first call is looked at.
    std::unique_lock hold(door->mutex);
    auto server = platform::LocalHttpServer::start(std::move(http));
    if (!server) return std::unexpected(std::move(server.error()));
    door->port = server->port();
    hold.unlock();
    // Braced initialisers run left to right, so the port is read before the server is moved from.
    // The key can be moved because the door has its own copy.
    AgentServerHandle handle{std::move(key), server->port(), std::move(*server), std::move(calls_rx)};
    return handle;
}

std::filesystem::path agent_file_folder(const std::filesystem::path& store_folder) {
    return parent_folder(store_folder).value_or(store_folder);
}

std::filesystem::path agent_file_folder() { return agent_file_folder(project_store_dir()); }

std::expected<void, std::string> write_agent_file(const std::filesystem::path& folder, std::uint16_t port,
                                                  std::string_view key) {
    core::JsonObject o;
    o.set("port", static_cast<std::uint64_t>(port));
    o.set("token", key);
    return write_private_file(folder / agent_file_name,
                              core::json_to_string(core::JsonValue(std::move(o)), core::JsonStyle::compact));
}

bool loopback_port_answers(std::uint16_t port, std::chrono::milliseconds wait) {
    if (port == 0) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    // A non-blocking connect usually reports EINPROGRESS. The socket turns writable on failure as
    // well as on success, so SO_ERROR decides; a poll that times out or fails leaves `ok` false.
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return ok;
}

void check_stale_agent_file(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    const auto file = folder / agent_file_name;
    std::error_code ec;
    // A query that fails reads as no file, so nothing is deleted then.
    if (!std::filesystem::exists(file, ec)) return;
    std::optional<std::uint16_t> port;
    if (auto bytes = core::read_file_bytes(file)) {
        if (auto doc = core::json_from_str(*bytes); doc && doc->is_object()) {
            const core::JsonValue* p = doc->as_object().find("port");
            if (p && p->is_unsigned()) port = static_cast<std::uint16_t>(p->as_unsigned() & 0xffff);
        }
    }
    if (port && loopback_port_answers(*port, wait)) return;
    remove_agent_file(folder);
}

}  // namespace app
