/*
 * Runs the card where the person sets up, tests and switches on their own assistant server. Each
 * action works on the one panel record in the chat state and, where a setting changes, writes the
 * settings file from it. Keychain calls and the test request can be slow, so with a window they
 * run elsewhere, and a foreground task brings the answer back to the panel. By then the card may
 * have been closed or changed, so the key tasks check the panel before touching it. Opening the
 * card has to come first, as that loads the saved settings into the panel.
 */
#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/writer/ai_account.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/shell/store.hpp"
#include "core/chat.hpp"
#include "platform/credentials.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace chat_server_card_detail {

std::filesystem::path folder_of(const Vexel& v) { return agent_file_folder(store_of(v).dir); }

// The part of the panel that reaches the disk. Every save writes all three fields, so the panel
// must already hold the loaded settings, or defaults would replace the ones in the file.
ServerSettings settings_of(const ChatServerPanel& p) { return {p.enabled, p.url, p.send_footage}; }

// Blanks inside the text stay. For " ab " first is 1 and the last non-blank is 2, so 2 - 1 + 1 = 2
// characters are kept. Text of blanks alone gives an empty string, which the callers take as
// nothing typed.
std::string trim_blanks(std::string_view s) {
    constexpr std::string_view blank = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(blank) - first + 1));
}

// Whether the keychain is asked off the window's thread: always with a window, unless the keys live
// in memory (which answers at once).
bool keychain_off_thread(const Vexel& v) { return services_of(v).app != nullptr && !platform::credentials_in_memory(); }

// The key typed, else the stored one, read by the test's own background job (the keychain may take
// up to its time limit).
gui::Task<void> finish_chat_server_test(gui::WeakEntity<Vexel> view, gui::App& app, std::string address,
                                        std::optional<std::string> typed_key) {
    // The job gets its own copies of the address and key, and both the keychain read and the
    // blocking request happen inside it.
    auto job = app.background().spawn([address, typed_key] {
        const std::optional<std::string> key = typed_key ? typed_key : read_chat_server_key();
        return test_chat_server_request(address, key);
    });
    std::expected<void, std::string> result = co_await job;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        ChatServerPanel& p = assistant_of(v).chat.server;
        // A failed test shows its sentence as it came from the request.
        p.message = result ? std::string(server_card_texts::works) : result.error();
        // The task is ending: its handle is let go rather than cancelled under it.
        if (p.test) {
            p.test->detach();
            p.test.reset();
        }
        cx.notify();
    });
}

// Brings back whether a key is stored, for a card that opened before the keychain had answered.
gui::Task<void> server_key_saved_task(base::Receiver<bool> rx, gui::WeakEntity<Vexel> view, gui::App& app) {
    auto receiving = gui::receive(rx);
    std::optional<bool> saved = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        ChatServerPanel& p = assistant_of(v).chat.server;
        // key_reading is also the sign that the answer is still wanted. If the key was saved or
        // removed in the meantime, that action cleared it, and this older answer must not
        // overwrite the newer state.
        if (!p.open || !p.key_reading) return;
        p.key_reading = false;
        // No answer counts as no saved key.
        p.key_saved = saved.value_or(false);
    });
}

// The last step of a save, reached once there is no key left to store. The panel is changed before
// the write because the file is made from it.
void finish_server_save(Vexel& v, const std::string& address) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    p.message = std::string(address.empty() ? server_card_texts::cleared : server_card_texts::saved);
    p.url = address;
    // Without an address the server can't stay switched on.
    if (address.empty()) p.enabled = false;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

// Takes up the outcome of storing a key, whether it came at once or through the task. On failure
// the address is not saved either and the typed key stays in its box, so Save can be pressed
// again.
void server_key_kept(Vexel& v, const std::string& address, std::expected<void, std::string> stored) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    if (!stored) {
        p.message = std::move(stored.error());
        return;
    }
    p.key_saved = true;
    // Makes a keychain read that is still under way drop its answer.
    p.key_reading = false;
    p.key_input.reset();
    finish_server_save(v, address);
}

// Carries the address as it was when Save was pressed; later typing does not change what is saved.
gui::Task<void> server_key_store_task(base::Receiver<std::expected<void, std::string>> rx, gui::WeakEntity<Vexel> view,
                                      gui::App& app, std::string address) {
    auto receiving = gui::receive(rx);
    auto stored = co_await receiving;
    (void)with_vexel(app, view, [&](Vexel& v) {
        // Closing the card resets the panel to defaults, so finishing the save now would write
        // those defaults to the file.
        if (!assistant_of(v).chat.server.open) return;
        server_key_kept(v, address,
                        stored ? std::move(*stored)
                               : std::expected<void, std::string>(std::unexpected(std::string(
                                     "The key couldn't be kept in this computer's keychain (it gave no answer)."))));
    });
}

}  // namespace chat_server_card_detail

using namespace chat_server_card_detail;

// Blocks for as long as the request takes. Failures of the transfer or the HTTP status pass
// through unchanged; a reply that arrives but can't be read as steps gets the wrong-form sentence.
std::expected<void, std::string> test_chat_server_request(const std::string& address,
                                                          const std::optional<std::string>& key,
                                                          std::chrono::milliseconds limit) {
    auto answer = send_to_chat_server(address, key,
                                      core::JsonValue(core::chat_server_request("make this clip 2x faster")), limit);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (!core::chat_parse_steps(*answer)) return std::unexpected(std::string(server_card_texts::wrong_form));
    return {};
}

void toggle_chat_server_panel(Vexel& v) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    const bool was_open = p.open;
    // Both opening and closing start from a fresh panel, so no message, typed key or test handle
    // carries over from the last time.
    p = ChatServerPanel{};
    p.open = !was_open;
    if (!p.open) return;
    const ServerSettings s = read_chat_server_settings(folder_of(v));
    p.enabled = s.enabled;
    p.url = s.url;
    p.send_footage = s.send_footage;
    if (!keychain_off_thread(v)) {
        // The card learns just whether a key exists; the key itself is not put in the panel.
        p.key_saved = read_chat_server_key().has_value();
        return;
    }
    // If the keychain can't be asked, key_reading stays unset and the card shows no saved key.
    if (auto rx = ask_keychain<bool>([] { return read_chat_server_key().has_value(); })) {
        p.key_reading = true;
        services_of(v)
            .app->foreground()
            .spawn(server_key_saved_task(std::move(*rx), services_of(v).self, *services_of(v).app))
            .detach();
    }
}

// The key is stored first and the settings follow only when that worked, so a refused key leaves
// the settings file as it was.
void save_chat_server(Vexel& v, std::string_view typed_address, std::string_view typed_key) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    const std::string address = trim_blanks(typed_address);
    // An empty address is let through, since that is how the person clears it.
    if (!address.empty() && !chat_server_address_allowed(address)) {
        p.message = std::string(server_card_texts::not_https);
        return;
    }
    const std::string key = trim_blanks(typed_key);
    // An empty key box means "keep the stored key". It must not reach store_chat_server_key, where
    // an empty key removes it.
    if (key.empty()) {
        finish_server_save(v, address);
        return;
    }
    if (!keychain_off_thread(v)) {
        server_key_kept(v, address, store_chat_server_key(key));
        return;
    }
    // The settings are saved once the keychain has kept the key, as they are when it answers at once.
    auto rx = ask_keychain<std::expected<void, std::string>>([key] { return store_chat_server_key(key); });
    // The question could not even be put to the keychain: neither the key nor the address is
    // saved.
    if (!rx) {
        p.message = "Couldn't keep the key (" + rx.error() + ").";
        return;
    }
    services_of(v)
        .app->foreground()
        .spawn(server_key_store_task(std::move(*rx), services_of(v).self, *services_of(v).app, address))
        .detach();
}

// Tries out what is in the boxes without saving any of it.
void test_chat_server(Vexel& v, std::string_view typed_address, std::string_view typed_key) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    std::string address = trim_blanks(typed_address);
    if (address.empty()) address = p.url;
    if (!chat_server_address_allowed(address)) {
        p.message = std::string(server_card_texts::type_first);
        return;
    }
    // One test at a time: a second press does nothing until the first has ended and let go of its
    // handle.
    if (p.test) return;
    // Left empty when no key was typed, which tells the background job to read the stored one.
    std::optional<std::string> key;
    if (std::string typed = trim_blanks(typed_key); !typed.empty()) key = std::move(typed);
    p.message = std::string(server_card_texts::asking);
    if (services_of(v).app == nullptr) return;
    p.test = services_of(v).app->foreground().spawn(
        finish_chat_server_test(services_of(v).self, *services_of(v).app, std::move(address), std::move(key)));
}

void set_chat_server_enabled(Vexel& v, bool on) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    // Switching on is judged by the panel's address, not by text still unsaved in the box.
    // Switching off needs no address.
    if (on && !chat_server_address_allowed(p.url)) {
        p.message = std::string(server_card_texts::type_first);
        return;
    }
    p.message.reset();
    p.enabled = on;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

// Needs no address and no enabled server: the choice is kept for when the server is used.
void set_chat_server_footage(Vexel& v, bool on) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    p.send_footage = on;
    save_chat_server_settings(folder_of(v), settings_of(p));
}

// Removes the key by storing an empty one. That happens right here when there is no window, when
// the keys live in memory, or when the keychain thread can't take the work.
void forget_chat_server_key(Vexel& v) {
    ChatServerPanel& p = assistant_of(v).chat.server;
    // Removing is never a failure, so nothing waits for the keychain's answer.
    if (!keychain_off_thread(v) || !run_on_keychain_thread([] { (void)store_chat_server_key(""); }))
        (void)store_chat_server_key("");
    p.key_saved = false;
    // A read begun when the card opened may still answer that a key exists; clearing this makes
    // its task ignore that.
    p.key_reading = false;
    p.message = std::string(server_card_texts::key_removed);
}

}  // namespace app
