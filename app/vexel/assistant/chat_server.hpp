#pragma once
// The person's own assistant server: its settings in chat-server.json, the rule for its address, its
// key in the credential store, and the one POST that carries a request there and brings back the
// answer text. The server answers with {"steps":[...]}; the callers read it.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace app {

struct ServerSettings {
    bool enabled = false;       // "Use the server"
    std::string url;            // the full address requests are posted to
    bool send_footage = false;  // "Send what is said in the video"
    friend bool operator==(const ServerSettings&, const ServerSettings&) = default;
};

namespace chat_server_texts {
inline constexpr std::string_view not_https = "The assistant's server address must start with https://.";
inline constexpr std::string_view unreachable = "I couldn't reach the assistant's server.";
inline constexpr std::string_view stopped_answering = "The assistant's server stopped answering.";
inline constexpr std::string_view key_refused = "The assistant's server did not accept the key.";
inline constexpr std::string_view problem = "The assistant's server had a problem ({}).";
}  // namespace chat_server_texts

inline constexpr std::chrono::seconds chat_server_request_limit{30};
inline constexpr std::chrono::seconds chat_server_test_limit{20};
// Replies longer than this are not read: they count as a server that stopped answering.
inline constexpr std::size_t chat_server_reply_cap = 8u << 20;

// The default record on any failure.
[[nodiscard]] ServerSettings read_chat_server_settings(const std::filesystem::path& folder);
// Written whole and safely; a failure is ignored.
void save_chat_server_settings(const std::filesystem::path& folder, const ServerSettings& settings);
[[nodiscard]] std::string chat_server_settings_text(const ServerSettings& settings);

// https to any host, or plain http only to localhost or 127.0.0.1; never with a user name or password
// in the address. Letter case of the scheme matters.
[[nodiscard]] bool chat_server_address_allowed(std::string_view address);

// The server's key in the credential store (account "chat-server"); none when there is none.
[[nodiscard]] std::optional<std::string> read_chat_server_key();
// An empty key removes the stored one. An error sentence on failure.
[[nodiscard]] std::expected<void, std::string> store_chat_server_key(std::string_view key);

// Posts the request as JSON (with the key as a bearer key when given) and returns the reply's body.
// Blocking: background threads only.
[[nodiscard]] std::expected<std::string, std::string> send_to_chat_server(std::string_view address,
                                                                          const std::optional<std::string>& key,
                                                                          const core::JsonValue& body,
                                                                          std::chrono::milliseconds limit);

}  // namespace app

namespace app {

struct Vexel;

namespace server_card_texts {
inline constexpr std::string_view not_https = "The address has to start with https:// so nothing is sent in the clear.";
inline constexpr std::string_view cleared = "Address cleared.";
inline constexpr std::string_view saved = "Saved.";
inline constexpr std::string_view type_first =
    "Type the server's address first (it has to start with https://) and press Save.";
inline constexpr std::string_view asking = "Asking the server\u2026";
inline constexpr std::string_view works = "The server works: it answered a test request correctly.";
inline constexpr std::string_view wrong_form =
    "The server answered, but not in the form the app needs ({\"steps\":[\u2026]}).";
inline constexpr std::string_view key_removed = "The key was removed from this computer.";
}  // namespace server_card_texts

// The "Server" pill: opens the card with the saved settings, or closes it (a running test is forgotten).
void toggle_chat_server_panel(Vexel& v);
// Save with the texts of the address and key boxes.
void save_chat_server(Vexel& v, std::string_view address, std::string_view key);
// Test with the typed address (else the saved one) and the typed key (else the stored one).
void test_chat_server(Vexel& v, std::string_view typed_address, std::string_view typed_key);
void set_chat_server_enabled(Vexel& v, bool on);
void set_chat_server_footage(Vexel& v, bool on);
void forget_chat_server_key(Vexel& v);
// The test's background work: one sample request, whose answer must hold steps.
[[nodiscard]] std::expected<void, std::string> test_chat_server_request(
    const std::string& address, const std::optional<std::string>& key,
    std::chrono::milliseconds limit = chat_server_test_limit);

}  // namespace app
