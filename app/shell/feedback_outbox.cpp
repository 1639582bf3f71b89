/*
 * Keeps unsent feedback messages in a JSON file and sends them later in the order they were
 * queued. Queueing and counting hold the outbox lock for their whole read or read-and-write. The
 * flush holds it twice, once to copy the list and once to remove what is finished, and sends in
 * between without it. The plain read and write functions take no lock, so callers that change the
 * list must hold it around both.
 */
#include "app/shell/feedback_outbox.hpp"

#include <algorithm>

#include "core/forms/settings_docs.hpp"
#include "core/ids.hpp"
#include "core/json.hpp"

namespace app {

namespace outbox_detail {

// Holds the outbox lock; a missing lock (a handle made by hand) guards nothing.
std::unique_lock<std::mutex> hold(const FeedbackOutbox& outbox) {
    return outbox.lock ? std::unique_lock<std::mutex>(*outbox.lock) : std::unique_lock<std::mutex>();
}

}  // namespace outbox_detail

using namespace outbox_detail;

std::filesystem::path feedback_outbox_file(const std::filesystem::path& data_folder) {
    return data_folder / "feedback-outbox.json";
}

std::vector<Outgoing> read_feedback_outbox(const FeedbackOutbox& outbox) {
    return core::read_feedback_outbox(outbox.path);
}

void write_feedback_outbox(const std::filesystem::path& path, const std::vector<Outgoing>& entries) {
    std::error_code ec;
    if (entries.empty()) {
        // A file that is already gone is no error here; `ec` keeps any other failure from
        // throwing.
        std::filesystem::remove(path, ec);
        return;
    }
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    core::JsonArray list;
    list.reserve(entries.size());
    for (const Outgoing& e : entries) list.push_back(e.to_value());
    (void)core::write_file_safely(path, core::json_to_string(core::JsonValue(std::move(list))), 0600);
}

std::size_t queued_feedback_count(const FeedbackOutbox& outbox) {
    // The mutex is not recursive, so code holding it may call the plain read and write but not
    // this function or queue_feedback.
    const auto held = hold(outbox);
    return read_feedback_outbox(outbox).size();
}

void queue_feedback(const FeedbackOutbox& outbox, Outgoing record) {
    const auto held = hold(outbox);
    // The flush takes messages out by local id, so a record needs one before it is stored.
    if (record.local_id.empty()) record.local_id = core::new_id();
    std::vector<Outgoing> entries = read_feedback_outbox(outbox);
    entries.push_back(std::move(record));
    // New records go at the back, so the oldest are at the front: with 21 entries the first one is
    // erased.
    if (entries.size() > kOutboxMaxEntries)
        entries.erase(entries.begin(), entries.begin() + std::ptrdiff_t(entries.size() - kOutboxMaxEntries));
    write_feedback_outbox(outbox.path, entries);
}

std::size_t flush_feedback_outbox(const FeedbackOutbox& outbox, FeedbackSender& sender,
                                  const std::optional<std::string>& token, std::string_view device_id) {
    std::vector<Outgoing> snapshot;
    {
        const auto held = hold(outbox);
        snapshot = read_feedback_outbox(outbox);
        // A file made by hand (or by an older version) may hold more than the outbox keeps: the
        // same newest twenty that queueing keeps are sent, the rest go.
        if (snapshot.size() > kOutboxMaxEntries) {
            snapshot.erase(snapshot.begin(), snapshot.begin() + std::ptrdiff_t(snapshot.size() - kOutboxMaxEntries));
            write_feedback_outbox(outbox.path, snapshot);
        }
    }
    std::vector<std::string> finished;
    std::size_t accepted = 0;
    for (Outgoing& entry : snapshot) {
        // Filled in on the copy only; a message that has to wait keeps its empty device id in the
        // file.
        if (entry.device_id.empty()) entry.device_id = std::string(device_id);
        const FeedbackResult result = sender.send(entry, token);
        if (result) {
            finished.push_back(entry.local_id);
            ++accepted;
        } else if (result.error().kind == FeedbackError::Kind::Refused) {
            // A refused message is finished too, though not counted. If four messages are
            // accepted, refused, accepted and out of reach, three leave the file, the fourth stays
            // and the result is 2.
            finished.push_back(entry.local_id);
        } else {
            break;  // out of reach or asked to wait: this one and the rest wait for the next try
        }
    }
    if (finished.empty()) return accepted;
    const auto held = hold(outbox);
    // Writing the snapshot back instead would lose messages queued during the sending.
    std::vector<Outgoing> entries = read_feedback_outbox(outbox);
    std::erase_if(entries,
                  [&](const Outgoing& e) { return std::ranges::find(finished, e.local_id) != finished.end(); });
    write_feedback_outbox(outbox.path, entries);
    return accepted;
}

}  // namespace app
