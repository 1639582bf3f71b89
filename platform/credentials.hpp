#pragma once
// Secrets kept for the person: the system's keychain (the Secret Service, through libsecret), or only
// this process's memory when VEXEL_AI_KEYS is "memory" (tests, and machines without a keychain that
// the person chose to run so). Never a file. Secrets are never logged; a secret with line breaks or
// other control characters is refused, so it can never reach a header. Any thread.
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every secret is kept under this service name, with the account naming what it is for.
inline constexpr std::string_view credential_service = "Quenby";

// Whether secrets live in memory only (VEXEL_AI_KEYS=memory).
[[nodiscard]] bool credentials_in_memory();
// The secret of the account; none when there is none, it is empty, or the keychain cannot be read.
[[nodiscard]] std::optional<std::string> read_credential(std::string_view account);
// Keeps the secret; an empty one removes it (a missing one is not an error). An error sentence, which
// begins "The key couldn't be kept in this computer's keychain (" and says what is wrong and what to
// do, on failure; the keychain's own words, when it gave any, go to `detail` (for a log, never shown).
[[nodiscard]] std::expected<void, std::string> store_credential(std::string_view account, std::string_view secret,
                                                                std::string* detail = nullptr);

// Every keychain call waits at most this long (10 seconds unless set), then gives up: a read finds
// nothing and a store fails with its sentence.
void set_credential_time_limit(std::chrono::milliseconds limit);

}  // namespace platform
