#pragma once
// What the root view keeps of the services the feature rooms share: the person's AI account, the one
// question asked before a large model download, and the hooks through which they reach the rooms
// above (the assistant's serving writer, what each flow does once its download is agreed or refused).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// The person's AI account as the editor holds it.
struct AiAccountState {
    std::optional<core::AiSettings> settings;  // read from ai.json the first time it is needed
    std::vector<std::string> models;           // the model list shown for picking
    std::optional<std::string> key_message;    // under the key: an error or "lists no writing models"
    std::optional<gui::Task<void>> key_check;  // the running model listing
    // The key of one provider, read once: the provider and the key (none: it has none).
    std::optional<std::pair<core::AiProvider, std::optional<std::string>>> key_cache;
    // The provider whose key the keychain is being asked for, off the window's thread.
    std::optional<core::AiProvider> key_reading;
};

// What resumes after "Download now": listening for the words (a speech model), a Write (the writer),
// or hearing the ticked moments again before their Shorts are made.
enum class DownloadAction : std::uint8_t { StartTranscript, FindMoments, WritePosts, ListenForMoments };

// The one question asked before a large model download; the main window shows it as a dialog.
struct PendingDownload {
    std::string kind;  // what is fetched, as the sentence names it: "writer", "speech model", ...
    std::uint32_t size_mb = 0;
    std::optional<std::size_t> sites;  // the Write that waits: one site, or none for all five
    DownloadAction action = DownloadAction::WritePosts;
    std::optional<std::filesystem::path> folder;  // ListenForMoments: where the Shorts are exported
};

// What the flow that asked does with the answer; the room of the flow leaves it here.
struct DownloadFollowUp {
    std::function<void(Vexel&, const PendingDownload&)> agreed;
    std::function<void(Vexel&, const PendingDownload&)> refused;
};

struct WriterState {
    AiAccountState ai;
    std::optional<PendingDownload> pending_download;
    bool download_confirmed = false;  // set only while a confirmed action runs
    // Left by the view's creation (install_room_hooks), so this room knows none of the rooms above.
    std::map<DownloadAction, DownloadFollowUp> follow_ups;
    // Stops the assistant's serving writer to free memory for a one-shot run (empty: nothing runs).
    std::function<void(Vexel&)> stop_serving;
};

// Reached through the view, which need not be whole here.
[[nodiscard]] WriterState& writing_of(Vexel& v);
[[nodiscard]] const WriterState& writing_of(const Vexel& v);

}  // namespace app
