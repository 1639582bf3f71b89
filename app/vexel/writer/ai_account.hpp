#pragma once
// The person's own AI account: the providers with their names and key pages, ai.json, the keys
// (kept in the system keychain, or only in memory with VEXEL_AI_KEYS=memory; never in a file), the one
// blocking writing request with its reply reading and error sentences, the model lists, and the
// chapter-title and caption-translation jobs that write through the account.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.hpp"
#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"

namespace app {

struct Vexel;

// "Claude", "ChatGPT", "Gemini".
[[nodiscard]] std::string_view ai_display_name(core::AiProvider p);
// "claude", "openai", "gemini".
[[nodiscard]] std::string_view ai_credential_name(core::AiProvider p);
// The https address of the provider's key page.
[[nodiscard]] std::string ai_key_page(core::AiProvider p);
// The provider's API host: an https constant, or in tests VEXEL_AI_BASE_URL when it is https or
// plain http to 127.0.0.1 or localhost.
[[nodiscard]] std::string ai_api_base(core::AiProvider p);

// ai.json in the data folder: pretty, both keys always, written safely. Callers ignore the error.
[[nodiscard]] std::expected<void, std::string> save_ai_settings(const std::filesystem::path& folder,
                                                                const core::AiSettings& settings);
// <folder>/ai.json read (and noted as read, so a later save never goes over another program's change);
// no provider and no model when missing, unreadable or rejected.
[[nodiscard]] core::AiSettings read_ai_settings_file(const std::filesystem::path& folder);
// The pretty text save_ai_settings writes.
[[nodiscard]] std::string ai_settings_text(const core::AiSettings& settings);

// The provider's key; none when there is none or it cannot be read.
[[nodiscard]] std::optional<std::string> read_ai_key(const std::filesystem::path& folder, core::AiProvider p);
// Keeps the key (an empty key removes it). An error sentence for the person on failure.
[[nodiscard]] std::expected<void, std::string> store_ai_key(const std::filesystem::path& folder, core::AiProvider p,
                                                            std::string_view key);
// Runs `job` on the one "keychain" thread, after every job handed to it before: a keychain call may
// take up to its time limit, so none is made on the window's thread, and in one queue a removal can
// never land after a later save. When the thread cannot be started (the job is not run), why, in the
// person's words.
[[nodiscard]] std::expected<void, std::string> run_on_keychain_thread(std::move_only_function<void()> job);
// Whether the keychain thread has started (it then serves the program until its end).
[[nodiscard]] bool keychain_thread_running();
// `call()` on the keychain thread; its result comes through the receiver (closed unanswered when the
// call threw). Why not, when the thread cannot be started.
template <class T, class F>
[[nodiscard]] std::expected<base::Receiver<T>, std::string> ask_keychain(F call) {
    auto [tx, rx] = base::Channel<T>::bounded(1);
    auto queued = run_on_keychain_thread([tx = std::move(tx), call = std::move(call)]() mutable {
        try {
            (void)tx.send(call());
        } catch (...) {
            // The receiver sees the channel close unanswered and says the keychain gave no
            // answer; the log keeps what was thrown.
            base::tell_current_thread_failure("a keychain call failed: " + base::current_exception_text());
        }
    });
    if (!queued) return std::unexpected(std::move(queued.error()));
    return std::move(rx);
}
// "•••• " and the last four characters.
[[nodiscard]] std::string masked_ai_key(std::string_view key);

// A reply: its status and its body as JSON (null when it is not JSON).
struct AiReply {
    long status = 0;
    core::JsonValue doc;
};

// The answer text, trimmed and never empty, or an error sentence. A set `stop` ends the transfer
// early with a sentence.
[[nodiscard]] std::expected<std::string, std::string> send_ai_request(core::AiProvider p, std::string_view key,
                                                                      std::string_view model,
                                                                      const core::JsonValue& request,
                                                                      const std::atomic<bool>* stop = nullptr);
// The body sent for a request (keys in their fixed order).
[[nodiscard]] std::string ai_request_body(core::AiProvider p, std::string_view model, std::string_view system,
                                          std::string_view user);
[[nodiscard]] std::expected<std::string, std::string> parse_ai_reply(core::AiProvider p, const core::JsonValue& doc);
// The sentence for a reply that is not 200, with the provider's own words after it; `key` and
// anything that looks like a key are taken out of those words first.
[[nodiscard]] std::string ai_error_message(core::AiProvider p, long status, const core::JsonValue& doc,
                                           std::string_view key = {});
// `text` with `key`, any piece of it of 8 characters or more, and any word shaped like a provider's
// key ("sk-…", "AIza…", long runs of letters and digits) replaced by "[key hidden]".
[[nodiscard]] std::string without_key(std::string_view text, std::string_view key);

// The models the key may use for writing, the one to prefer first, or an error sentence. A set
// `stop` ends the transfer early with a sentence.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> list_ai_models(
    core::AiProvider p, std::string_view key, const std::atomic<bool>* stop = nullptr);
[[nodiscard]] std::vector<std::string> parse_model_list(core::AiProvider p, const core::JsonValue& doc);
// A finished listing on the root view: the message, the model (ai.json rewritten only when it
// changes) and the list shown.
void apply_model_list(Vexel& v, const std::filesystem::path& folder,
                      std::expected<std::vector<std::string>, std::string> result);

// The request record of one translation batch.
[[nodiscard]] core::JsonValue build_translation_request(const std::vector<std::string>& texts,
                                                        std::string_view language);
// The texts of "1. ..." lines for every number from 1 to count; none when one is missing.
[[nodiscard]] std::optional<std::vector<std::string>> read_numbered_answer(std::string_view answer, std::size_t count);

// The one request to the account, as send_ai_request makes it; tests hand in their own answer.
using AiRequestFn = std::function<std::expected<std::string, std::string>(
    core::AiProvider, std::string_view key, std::string_view model, const core::JsonValue& request)>;

struct AiChaptersJob {
    core::AiProvider provider = core::AiProvider::Claude;
    std::string key;
    std::string model;
    core::JsonValue request;
    base::Sender<std::expected<std::string, std::string>> reply;
    AiRequestFn ask;                                // none: send_ai_request
    std::shared_ptr<const std::atomic<bool>> stop;  // set when the window closes: the request ends unanswered
};
struct AiTranslationJob {
    std::vector<std::string> texts;
    std::string language;
    core::AiProvider provider = core::AiProvider::Claude;
    std::string key;
    std::string model;
    base::Sender<std::expected<std::vector<std::string>, std::string>> reply;
    AiRequestFn ask;                                // none: send_ai_request
    std::shared_ptr<const std::atomic<bool>> stop;  // set when the window closes: no further batch is sent
};
inline constexpr std::size_t translation_batch = 50;

// The bodies of the threads "chapters-ai" and "translate-captions".
void run_ai_chapters_job(AiChaptersJob job);
void run_ai_translation_job(AiTranslationJob job);

}  // namespace app
