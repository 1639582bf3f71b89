/*
 * Starts the voice worker and brings a finished narration into place. start_voice_worker judges
 * the worker by its first line, and giving up on any path destroys the worker object.
 * write_narration_file has the samples written to a part file and renames that onto the target as
 * the last step.
 */
#include "speech/narration.hpp"

#include <unistd.h>

#include <system_error>
#include <utility>

#include "base/file_errors.hpp"
#include "core/json.hpp"

namespace speech {

namespace fs = std::filesystem;

std::expected<std::unique_ptr<VoiceWorker>, std::string> start_voice_worker(
    const VoiceWorkerCommand& command, const std::function<void(const VoiceChildSlot&)>& started) {
    auto worker = VoiceWorker::start(command.program, command.args);
    if (!worker) return std::unexpected(std::move(worker.error()));
    if (started) started((*worker)->slot());
    auto line = (*worker)->read_line();
    // No line at all means the worker's output ended before it reported anything.
    if (!line) return std::unexpected(std::string(worker_stopped_starting_sentence));
    auto reply = core::json_from_str(*line);
    const core::JsonObject* obj = reply ? reply->if_object() : nullptr;
    if (obj == nullptr) return std::unexpected(std::string(worker_unexpected_sentence));
    // A "ready" that is false or not a boolean does not count; the reply is then searched for an
    // error text.
    if (const core::JsonValue* ready = obj->find("ready"); ready && ready->is_bool() && ready->as_bool())
        return std::move(*worker);
    if (const core::JsonValue* error = obj->find("error"); error && error->is_string())
        return std::unexpected(error->as_string());
    return std::unexpected(std::string(worker_no_start_sentence));
}

fs::path narration_part_path(const fs::path& target) {
    fs::path part = target;
    // The part file stays in the target's folder, since a rename cannot cross file systems. The
    // process id keeps two processes from sharing one.
    part.replace_extension(std::to_string(::getpid()) + ".part");
    return part;
}

std::expected<SynthResult, SynthError> write_narration_file(
    const std::vector<PhonemeChunk>& chunks, const SynthOptions& options, VoiceBackend& backend, const fs::path& target,
    const std::shared_ptr<std::atomic<bool>>& cancel,
    const std::function<void(std::size_t done, std::size_t total)>& progress) {
    const fs::path part = narration_part_path(target);
    auto drop = [&] {
        std::error_code ec;
        // The error code is ignored: the files may never have been made, and the first failure is
        // the one to report.
        fs::remove(part, ec);
        fs::remove(synth_sample_path(part), ec);
    };
    auto made = synthesize_to_wav(chunks, options, backend, part, cancel, progress);
    if (!made) {
        drop();
        return made;
    }
    // A cancel that came while the last chunk was written still leaves nothing.
    if (cancel && cancel->load()) {
        drop();
        return std::unexpected(SynthError{SynthError::Kind::Cancelled, {}});
    }
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) {
        drop();
        return std::unexpected(SynthError{SynthError::Kind::Save, base::write_error_words(ec.value())});
    }
    return made;
}

}  // namespace speech
