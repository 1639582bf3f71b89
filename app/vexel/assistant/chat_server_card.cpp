#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/vexel.hpp"
#include "core/chat.hpp"

namespace app {

namespace chat_server_card_detail {

std::filesystem::path folder_of(const Vexel& v) { return agent_file_folder(v.store.dir); }

ServerSettings settings_of(const ChatServerPanel& p) { return {p.enabled, p.url, p.send_footage}; }

std::string trim_blanks(std::string_view s) {
    constexpr std::string_view blank = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(blank) - first + 1));
}

gui::Task<void> finish_chat_server_test(gui::WeakEntity<Vexel> view, gui::App& app, std::string address,
                                        std::optional<std::string> key) {
    auto job = app.background().spawn([address, key] { return test_chat_server_request(address, key); });
    std::expected<void, std::string> result = co_await job;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        ChatServerPanel& p = v.assistant.chat.server;
        p.message = result ? std::string(server_card_texts::works) : result.error();
        // The task is ending: its handle is let go rather than cancelled under it.
        if (p.test) {
            p.test->detach();
            p.test.reset();
        }
        cx.notify();
    });
}

}  // namespace chat_server_card_detail

using namespace chat_server_card_detail;

std::expected<void, std::string> test_chat_server_request(const std::string& address,
                                                          const std::optional<std::string>& key,
                                                          std::chrono::milliseconds limit) {
    auto answer =
        send_to_chat_server(address, key, core::JsonValue(core::chat_server_request("make this clip 2x faster")), limit);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (!core::chat_parse_steps(*answer)) return std::unexpected(std::string(server_card_texts::wrong_form));
    return {};
}

void toggle_chat_server_panel(Vexel& v) {
    ChatServerPanel& p = v.assistant.chat.server;
    const bool was_open = p.open;
    p = ChatServerPanel{};
    p.open = !was_open;
    if (!p.open) return;
    const ServerSettings s = read_chat_server_settings(folder_of(v));
    p.enabled = s.enabled;
    p.url = s.url;
    p.send_footage = s.send_footage;
    p.key_saved = read_chat_server_key().has_value();
}

void save_chat_server(Vexel& v, std::string_view typed_address, std::string_view typed_key) {
    ChatServerPanel& p = v.assistant.chat.server;
    const std::string address = trim_blanks(typed_address);
    if (!address.empty() && !chat_server_address_allowed(address)) {
        p.message = std::string(server_card_texts::not_https);
        return;
    }
    const std::string key = trim_blanks(typed_key);
    if (!key.empty()) {
        if (auto stored = store_chat_server_key(key); !stored) {
            p.message = stored.error();
            return;
        }
        p.key_saved = true;
        p.key_input.reset();
    }
    p.message = std::string(address.empty() ? server_card_texts::cleared : server_card_texts::saved);
    p.url = address;
    if (address.empty()) p.enabled = false;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

void test_chat_server(Vexel& v, std::string_view typed_address, std::string_view typed_key) {
    ChatServerPanel& p = v.assistant.chat.server;
    std::string address = trim_blanks(typed_address);
    if (address.empty()) address = p.url;
    if (!chat_server_address_allowed(address)) {
        p.message = std::string(server_card_texts::type_first);
        return;
    }
    if (p.test) return;
    std::optional<std::string> key;
    if (std::string typed = trim_blanks(typed_key); !typed.empty()) key = std::move(typed);
    else key = read_chat_server_key();
    p.message = std::string(server_card_texts::asking);
    if (v.services.app == nullptr) return;
    p.test = v.services.app->foreground().spawn(
        finish_chat_server_test(v.services.self, *v.services.app, std::move(address), std::move(key)));
}

void set_chat_server_enabled(Vexel& v, bool on) {
    ChatServerPanel& p = v.assistant.chat.server;
    if (on && !chat_server_address_allowed(p.url)) {
        p.message = std::string(server_card_texts::type_first);
        return;
    }
    p.message.reset();
    p.enabled = on;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

void set_chat_server_footage(Vexel& v, bool on) {
    ChatServerPanel& p = v.assistant.chat.server;
    p.send_footage = on;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

void forget_chat_server_key(Vexel& v) {
    ChatServerPanel& p = v.assistant.chat.server;
    (void)store_chat_server_key("");
    p.key_saved = false;
    p.message = std::string(server_card_texts::key_removed);
}

}  // namespace app
