#pragma once
// One problem report or review on its way to the feedback server (Outgoing): how it is read as an
// element of the outbox file (feedback-outbox.json, a JSON array of records), the object value built
// for sending, and the builders of new messages. Reading an object value back gives an equal record:
// every key the value leaves out holds exactly what reading gives for a missing key.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/form_rules.hpp"
#include "core/json.hpp"

namespace core {

struct Outgoing {
    std::string kind;  // "problem" or "review"
    std::optional<std::uint8_t> rating;
    std::string title;
    std::string message;
    std::string display_name;
    bool allow_public = false;
    std::string contact_email;
    std::string app_version;
    std::string os;
    std::string os_version;
    std::string device_id;
    std::optional<std::string> diagnostics;
    std::string local_id;  // stays on this computer: removed before posting

    static constexpr std::array<std::string_view, 13> keys{
        "kind",        "rating", "title",      "message",   "display_name", "allow_public", "contact_email",
        "app_version", "os",     "os_version", "device_id", "diagnostics",  "local_id"};

    // With the reader inside the outbox's list: the next record, or none after the closing bracket.
    [[nodiscard]] static FormResult<std::optional<Outgoing>> read_next(JsonReader& r);
    // The object value: keys in declaration order, those at their missing-key value left out.
    [[nodiscard]] JsonValue to_value() const;

    friend bool operator==(const Outgoing&, const Outgoing&) = default;
};

// The whole outbox text as a list; any failure fails the list.
[[nodiscard]] FormResult<std::vector<Outgoing>> feedback_outbox_from_json(std::string_view text);
// The outbox file's records; an empty list when the file is missing, unreadable or rejected.
[[nodiscard]] std::vector<Outgoing> read_feedback_outbox(const std::filesystem::path& file);
// The body of one POST: the object value without "local_id".
[[nodiscard]] JsonValue feedback_request_body(const Outgoing& message);

// The version and system name every message carries.
inline constexpr std::string_view feedback_app_version = "1.3.1";
// The system the program runs on, as the feedback server files it.
#if defined(_WIN32)
inline constexpr std::string_view feedback_os = "windows";
#elif defined(__APPLE__)
inline constexpr std::string_view feedback_os = "macos";
#else
inline constexpr std::string_view feedback_os = "linux";
#endif

// A review: rating held to 1..5, title cut to 120 characters, message to 4000; not public, no
// diagnostics.
[[nodiscard]] Outgoing new_review_message(std::uint8_t rating, std::string_view title, std::string_view message);
// A problem report: message cut to 4000 characters; diagnostics (cut to 60000) only when given.
[[nodiscard]] Outgoing new_problem_message(std::string_view message, const std::optional<std::string>& diagnostics);

}  // namespace core
