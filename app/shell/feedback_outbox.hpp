#pragma once
// The feedback outbox: messages the feedback service could not take yet wait in
// feedback-outbox.json (a JSON array, oldest first, at most 20) until a flush delivers them. One lock
// per process guards every read-modify-write of the file; nothing is sent while it is held, so the
// form can queue a message while a flush waits on the network.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/feedback.hpp"

namespace app {

inline constexpr std::size_t kOutboxMaxEntries = 20;

// A cheap handle: the file and the process's one outbox lock.
struct FeedbackOutbox {
    std::filesystem::path path;
    std::shared_ptr<std::mutex> lock;
};

// The data folder joined with "feedback-outbox.json".
[[nodiscard]] std::filesystem::path feedback_outbox_file(const std::filesystem::path& data_folder);

// The file's records in order; empty when it is missing, unreadable or damaged. Takes no lock.
[[nodiscard]] std::vector<Outgoing> read_feedback_outbox(const FeedbackOutbox& outbox);
// Replaces the file with `entries` (no entries: the file is removed). Pretty JSON, only its owner may
// read it (0600), through a temp file and a rename. Takes no lock; errors are swallowed.
void write_feedback_outbox(const std::filesystem::path& path, const std::vector<Outgoing>& entries);

// How many messages wait.
[[nodiscard]] std::size_t queued_feedback_count(const FeedbackOutbox& outbox);
// Adds one message (given a local id when it has none); the oldest go beyond 20.
void queue_feedback(const FeedbackOutbox& outbox, Outgoing record);

// Sends what waits, oldest first, through `sender`, never more than the newest 20 (a longer file
// loses its oldest first, as queueing would); a message without a device id goes out with
// `device_id`. Accepted and refused messages leave the outbox (by local id, from a fresh read, so a
// message queued meanwhile stays); the first offline or asked-to-wait answer ends the flush and keeps
// that message and the later ones for the next try. Gives how many the service accepted.
std::size_t flush_feedback_outbox(const FeedbackOutbox& outbox, FeedbackSender& sender,
                                  const std::optional<std::string>& token, std::string_view device_id);

}  // namespace app
