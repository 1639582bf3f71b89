#pragma once
// The writer program in one-shot mode: all requests go in as one JSON array, the answers stream back
// cut at "<<<END>>>", each handed on while it grows and when it is complete. One process per run, so
// the model is loaded once; it sits in the job's ChildSlot so Stop can end it, which ends the run
// with the empty text. Standard error is drained on a thread of its own (its last 64 KiB kept) so a
// chatty writer cannot stall on a full pipe.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/kit/child_slot.hpp"
#include "core/json.hpp"

namespace app {

inline constexpr std::string_view writer_stopped_text = "The writer stopped before it finished.";
inline constexpr std::string_view writer_missing_text =
    "The writer (scribbon) is missing from the app's folder. Reinstalling the app puts it back.";

struct KeyedRequest {
    std::uint64_t key = 0;
    core::JsonValue request;
};

// The JSON array of the requests, in order, without their keys.
[[nodiscard]] core::JsonValue requests_to_json(const std::vector<KeyedRequest>& requests);

// Cuts streamed output into answers. Each feed gives what it changed: the current answer's text so
// far (never ending in half a character or the start of a marker), or its final text.
class BatchAnswerReader {
public:
    struct Piece {
        std::size_t index = 0;  // of the request
        std::string text;
        bool final = false;
    };
    explicit BatchAnswerReader(std::size_t total) : total_(total) {}
    std::vector<Piece> feed(std::string_view bytes);
    [[nodiscard]] std::size_t answered() const { return answered_; }
    [[nodiscard]] bool done() const { return answered_ >= total_; }

private:
    std::string buffer_;
    std::size_t consumed_ = 0;
    std::size_t scanned_ = 0;       // the marker is not before this position
    std::size_t last_partial_ = 0;  // length of the current answer when it was last handed on
    std::size_t answered_ = 0;
    std::size_t total_;
};

struct BatchCallbacks {
    std::function<void(std::uint64_t key)> announce;  // the writer is now on this request
    std::function<void(std::uint64_t key, std::string_view text, bool final)> deliver;
};

// Runs `program model` over the requests (never empty). Success once every request has its final
// text, whatever the exit code; else the first useful line of standard error (not "ggml_" or
// "llama_"), or "The writer stopped before it finished.", or the empty text when Stop ended it. An
// answer that is the writer's own "<<<ERROR>>>" fails the run with a sentence instead of becoming text.
[[nodiscard]] std::expected<void, std::string> run_writer_batch(const std::filesystem::path& program,
                                                                const std::filesystem::path& model,
                                                                const std::vector<KeyedRequest>& requests,
                                                                const ChildSlot& slot, const BatchCallbacks& callbacks);

// The first line of `err` that is not blank and does not start with "ggml_" or "llama_".
[[nodiscard]] std::string useful_error_line(std::string_view err);

// The newest cleaned text of each post of a run, shared by the run and the job.
struct PostReplies {
    std::mutex mutex;
    std::map<std::uint64_t, std::string> texts;
};

}  // namespace app
