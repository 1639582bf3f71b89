#include "platform/credentials.hpp"

#include <cstdlib>
#include <map>
#include <mutex>

#include <libsecret/secret.h>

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

std::string error_text(GError* error, std::string_view fallback) {
    std::string out = error && error->message ? std::string(error->message) : std::string(fallback);
    if (error) g_error_free(error);
    return out;
}

}  // namespace credentials_detail

using namespace credentials_detail;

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
    const std::string name(account);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", credential_service.data(),
                                                "account", name.c_str(), nullptr);
    if (error) g_error_free(error);
    if (secret == nullptr) return std::nullopt;
    std::string out(secret);
    secret_password_free(secret);
    if (out.empty()) return std::nullopt;
    return out;
}

std::expected<void, std::string> store_credential(std::string_view account, std::string_view secret) {
    if (has_control_characters(secret))
        return std::unexpected(std::string(not_kept) + "it has line breaks or other control characters).");
    if (credentials_in_memory()) {
        std::lock_guard lock(memory_mutex());
        if (secret.empty()) memory_slots().erase(std::string(account));
        else memory_slots()[std::string(account)] = std::string(secret);
        return {};
    }
    const std::string name(account);
    GError* error = nullptr;
    if (secret.empty()) {
        // Removing a key that was never kept is not a failure.
        (void)secret_password_clear_sync(schema(), nullptr, &error, "service", credential_service.data(), "account",
                                         name.c_str(), nullptr);
        if (error) g_error_free(error);
        return {};
    }
    const std::string value(secret);
    const std::string label = "Korvane: " + name;
    if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                                    "service", credential_service.data(), "account", name.c_str(), nullptr))
        return std::unexpected(std::string(not_kept) + error_text(error, "the keychain refused it") + ").");
    if (error) g_error_free(error);
    return {};
}

}  // namespace platform
