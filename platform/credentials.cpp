#include "platform/credentials.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include <libsecret/secret.h>

#include "base/late_library.hpp"
#include "base/thread.hpp"

namespace platform {

namespace credentials_detail {

constexpr std::string_view not_kept = "The key couldn't be kept in this computer's keychain (";

std::mutex& memory_mutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::string, std::less<>>& memory_slots() {
    static std::map<std::string, std::string, std::less<>> slots;
    return slots;
}

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema x{};
        x.name = "com.korvane.Credential";
        x.flags = SECRET_SCHEMA_NONE;
        x.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        x.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return x;
    }();
    return &s;
}

bool has_control_characters(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A failed store, as the person reads it (what is wrong and what to do, never the library's own
// words) and as the library told it (for the log only).
struct Refusal {
    std::string cause;
    std::string detail;
};

Refusal refusal_of(GError* error) {
    Refusal r;
    r.detail = error && error->message ? std::string(error->message) : std::string("no error text");
    if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        r.cause = "the keychain is locked; unlock it and try again";
    } else if (error && error->domain != SECRET_ERROR &&
               (error->domain != G_DBUS_ERROR || error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
                error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER || error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND ||
                error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED)) {
        // No session bus to reach (dbus-launch missing, no display to start one, a dead address), or
        // no keychain service on it.
        r.cause = "no keychain service is running; start your desktop's keychain, such as GNOME Keyring, and try again";
    } else {
        r.cause = "the keychain refused it; try again, and restart your desktop's keychain if it keeps refusing";
    }
    if (error) g_error_free(error);
    return r;
}

std::atomic<std::int64_t> time_limit_ms{10000};

// A call given up on still runs to its (cancelled) end on its thread: the program's end joins it.
base::ThreadGroup& keychain_calls() {
    static base::ThreadGroup calls;
    return calls;
}

// Runs `call` on a thread of its own and waits for it at most the time limit: a keychain that never
// answers (a session bus nobody serves, a service that hangs) must not hold the caller. None when it
// did not answer in time; the call is then cancelled and its thread ends whenever the call returns.
template <class T>
std::optional<T> within_time_limit(std::function<T(GCancellable*)> call) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        GCancellable* cancel = g_cancellable_new();
        ~Shared() { g_object_unref(cancel); }
    };
    auto shared = std::make_shared<Shared>();
    auto started = keychain_calls().start("keychain-call", [shared, call = std::move(call)](std::stop_token) {
        T r = call(shared->cancel);
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(r);
        shared->done.notify_all();
    });
    if (!started) return std::nullopt;
    std::unique_lock lock(shared->mutex);
    const auto limit = std::chrono::milliseconds(time_limit_ms.load());
    if (!shared->done.wait_for(lock, limit, [&] { return shared->result.has_value(); })) {
        g_cancellable_cancel(shared->cancel);
        return std::nullopt;
    }
    return std::move(shared->result);
}

std::string no_answer_text() {
    const auto ms = time_limit_ms.load();
    const std::string span =
        ms % 1000 == 0 ? std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds") : std::to_string(ms) + " ms";
    return std::string(not_kept) + "it didn't answer within " + span + "; is a keychain service running?).";
}

// The functions that stand for libsecret's and GIO's (platform/CMakeLists.txt).
extern "C" const base::LateImports late_secret_imports;

// The keychain's libraries, opened with the first call that needs them; the loader's words when they
// can't be. Asked before any call into them.
const std::expected<void, std::string>& keychain_library() { return base::open_late_imports(late_secret_imports); }

}  // namespace credentials_detail

using namespace credentials_detail;

void set_credential_time_limit(std::chrono::milliseconds limit) { time_limit_ms.store(limit.count()); }

bool credentials_in_memory() {
    const char* mode = std::getenv("VEXEL_AI_KEYS");
    return mode != nullptr && std::string_view(mode) == "memory";
}

std::optional<std::string> read_credential(std::string_view account) {
    if (credentials_in_memory()) {
        std::lock_guard lock(memory_mutex());
        const auto it = memory_slots().find(account);
        if (it == memory_slots().end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    if (!keychain_library()) return std::nullopt;
    const std::string name(account);
    auto found =
        within_time_limit<std::optional<std::string>>([name](GCancellable* cancel) -> std::optional<std::string> {
            GError* error = nullptr;
            gchar* secret = secret_password_lookup_sync(schema(), cancel, &error, "service", credential_service.data(),
                                                        "account", name.c_str(), nullptr);
            if (error) g_error_free(error);
            if (secret == nullptr) return std::nullopt;
            std::string out(secret);
            secret_password_free(secret);
            return out;
        });
    if (!found || !*found || (*found)->empty()) return std::nullopt;
    return std::move(**found);
}

std::expected<void, std::string> store_credential(std::string_view account, std::string_view secret,
                                                  std::string* detail) {
    if (has_control_characters(secret))
        return std::unexpected(std::string(not_kept) + "it has line breaks or other control characters).");
    if (credentials_in_memory()) {
        std::lock_guard lock(memory_mutex());
        if (secret.empty()) memory_slots().erase(std::string(account));
        else memory_slots()[std::string(account)] = std::string(secret);
        return {};
    }
    if (const auto& library = keychain_library(); !library) {
        // A removal the keychain can't be asked for is no failure, as with a keychain that never answers.
        if (secret.empty()) return {};
        return std::unexpected(std::string(not_kept) + "the keychain library could not be opened: " + library.error() +
                               ").");
    }
    const std::string name(account);
    if (secret.empty()) {
        // Removing a key that was never kept is not a failure (nor is a keychain that never answers).
        (void)within_time_limit<bool>([name](GCancellable* cancel) {
            GError* error = nullptr;
            (void)secret_password_clear_sync(schema(), cancel, &error, "service", credential_service.data(), "account",
                                             name.c_str(), nullptr);
            if (error) g_error_free(error);
            return true;
        });
        return {};
    }
    const std::string value(secret);
    auto stored = within_time_limit<std::optional<Refusal>>([name,
                                                             value](GCancellable* cancel) -> std::optional<Refusal> {
        GError* error = nullptr;
        const std::string label = "Korvane: " + name;
        if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), cancel,
                                        &error, "service", credential_service.data(), "account", name.c_str(), nullptr))
            return refusal_of(error);
        if (error) g_error_free(error);
        return std::nullopt;
    });
    if (!stored) return std::unexpected(no_answer_text());
    if (*stored) {
        if (detail) *detail = std::move((*stored)->detail);
        return std::unexpected(std::string(not_kept) + (*stored)->cause + ").");
    }
    return {};
}

}  // namespace platform
