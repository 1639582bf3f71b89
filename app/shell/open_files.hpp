#pragma once
// The open-files queue: paths the editor is asked to open, from its command line and from the
// system's open requests (file:// URLs). Any number of senders, one receiver (the start-up hands it to
// the window, which opens each path as it arrives).
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.hpp"

namespace app {

using OpenFilesSender = base::Sender<std::filesystem::path>;
using OpenFilesReceiver = base::Receiver<std::filesystem::path>;

struct OpenFilesQueue {
    OpenFilesSender sender;
    OpenFilesReceiver receiver;
};
// An unbounded queue.
[[nodiscard]] OpenFilesQueue make_open_files_queue();

// The path of a local file URL: only "file:///..." and "file://localhost/..." are taken (the path
// keeps its leading "/"); percent escapes are decoded ("%4a" and "%4A" give "J", "%+5" the byte 5; a
// "%" not followed by two hexadecimal digits stays as it is); "+" stays "+". None for any other
// scheme or host, for a decoded path that is not valid UTF-8, and for one that holds a NUL byte.
[[nodiscard]] std::optional<std::filesystem::path> file_url_to_path(std::string_view url);

// Sends every argument that names an existing file (not a folder), in order; the rest are dropped.
// Returns how many were sent.
std::size_t queue_existing_files(std::span<const std::string> args, const OpenFilesSender& sender);
// The open-URLs handler's work: every URL that gives a path is sent.
std::size_t queue_opened_urls(std::span<const std::string> urls, const OpenFilesSender& sender);

}  // namespace app
