/*
 * Runs the writer once over a list of requests and turns its output stream into keyed answers.
 * run_writer_batch starts the child, puts it in the slot, feeds the JSON from one thread and
 * drains standard error on another, while the calling thread reads standard output and runs the
 * callbacks. BatchAnswerReader cuts the chunks into pieces, which are matched to requests by
 * position alone, so the writer has to answer in request order. After the read loop the slot tells
 * how the run ended: a child that is no longer there was taken by a stop.
 */
#include "app/vexel/writer/writer_batch.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "app/vexel/writer/writer_client.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "platform/child_process.hpp"

namespace app {

namespace writer_batch_detail {

constexpr std::string_view end_marker = "<<<END>>>";
constexpr std::string_view error_marker = "<<<ERROR>>>";
constexpr std::size_t chunk_size = 256;
constexpr std::size_t error_tail = 64 * 1024;
constexpr std::size_t partial_every_chunk = 16 * 1024;

// The length of `s` without a last character that has not fully arrived.
std::size_t complete_utf8_length(std::string_view s) {
    // Walks back over at most four bytes to the last lead byte and compares the length it
    // announces with the bytes present. For "a" E2 82 the lead E2 needs 3 but only 2 are there, so
    // the result is 1. Malformed bytes are not held back, as waiting would not complete them.
    std::size_t back = 0;
    for (std::size_t i = s.size(); i > 0 && back < 4;) {
        --i;
        ++back;
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t need = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        return need > back ? i : s.size();
    }
    return s.size();
}

// The length of `s` without a tail that could be the start of the end marker.
std::size_t without_marker_start(std::string_view s) {
    // The longest match is tried first: "a<<<" has to lose all three brackets, not just the last.
    // A whole marker never gets here, so the search starts at 8 of its 9 characters.
    for (std::size_t k = std::min(s.size(), end_marker.size() - 1); k > 0; --k)
        if (s.ends_with(end_marker.substr(0, k))) return s.size() - k;
    return s.size();
}

// The writer's own error answer, or something that may still turn into one.
bool error_answer(std::string_view text, bool final) {
    const std::string_view t = base::trim_white_space(text);
    if (t.starts_with(error_marker)) return true;
    // While an answer grows, "<<<ER" is held back because it may become the error marker. Once
    // final, the same text counts as an ordinary answer.
    return !final && !t.empty() && error_marker.starts_with(t);
}

void read_tail(int fd, std::string& tail) {
    std::string buffer(8192, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        tail.append(buffer.data(), static_cast<std::size_t>(n));
        // Trimming only past twice the limit means the tail is moved once per 64 KiB or more, not
        // on every read. The cut after the loop brings it down to the promised size.
        if (tail.size() > 2 * error_tail) tail.erase(0, tail.size() - error_tail);
    }
    if (tail.size() > error_tail) tail.erase(0, tail.size() - error_tail);
    ::close(fd);
}

// Ends the process unless disarmed: no path out of a run leaves a writer behind.
struct StopGuard {
    const ChildSlot& slot;
    bool armed = true;
    ~StopGuard() {
        if (armed) stop_child_process(slot);
    }
};

}  // namespace writer_batch_detail

core::JsonValue requests_to_json(const std::vector<KeyedRequest>& requests) {
    core::JsonArray array;
    for (const KeyedRequest& r : requests) array.push_back(r.request);
    return core::JsonValue(std::move(array));
}

std::vector<BatchAnswerReader::Piece> BatchAnswerReader::feed(std::string_view bytes) {
    namespace d = writer_batch_detail;
    std::vector<Piece> out;
    buffer_.append(bytes);
    while (answered_ < total_) {
        const std::string_view rest = std::string_view(buffer_).substr(consumed_);
        // Only the new bytes (and a marker's length before them) are searched, so a long answer
        // costs its length once, not once per chunk.
        const std::size_t from = std::max(scanned_, consumed_ + d::end_marker.size() - 1) - (d::end_marker.size() - 1);
        const std::size_t p = rest.find(d::end_marker, from - consumed_);
        if (p == std::string_view::npos) {
            scanned_ = buffer_.size();
            std::string_view shown = rest.substr(0, d::without_marker_start(rest));
            shown = shown.substr(0, d::complete_utf8_length(shown));
            // Posts are short and follow every chunk; a runaway answer is handed on each time it has
            // doubled, which keeps the copying linear.
            const bool due = shown.size() < d::partial_every_chunk || shown.size() >= 2 * last_partial_;
            // Skips a chunk that added nothing showable, such as one that brought only part of a
            // marker, and an answer that is still blank.
            if (due && shown.size() != last_partial_ && !base::trim_white_space(shown).empty()) {
                last_partial_ = shown.size();
                out.push_back({answered_, base::to_valid_utf8(shown), false});
            }
            break;
        }
        // The marker is plain ASCII, so it is looked for in the bytes: a bad byte before it cannot
        // shift where the next answer starts.
        out.push_back({answered_, base::to_valid_utf8(rest.substr(0, p)), true});
        // Bytes behind the marker stay in the buffer and the loop goes on, so one chunk can finish
        // several answers. Anything after the last expected answer is ignored.
        consumed_ += p + d::end_marker.size();
        scanned_ = consumed_;
        last_partial_ = 0;
        ++answered_;
    }
    // Finished answers are dropped in blocks of more than 4096 bytes rather than one by one.
    // scanned_ is never below consumed_, so the subtraction cannot wrap.
    if (consumed_ > 4096) {
        buffer_.erase(0, consumed_);
        scanned_ -= consumed_;
        consumed_ = 0;
    }
    return out;
}

std::string useful_error_line(std::string_view err) {
    std::size_t from = 0;
    while (from < err.size()) {
        std::size_t end = err.find('\n', from);
        if (end == std::string_view::npos) end = err.size();
        std::string_view line = err.substr(from, end - from);
        if (line.ends_with('\r')) line.remove_suffix(1);
        from = end + 1;
        // Given "ggml_init\n\nout of memory\n", the first two lines are passed over and "out of
        // memory" is returned.
        if (base::trim_white_space(line).empty() || line.starts_with("ggml_") || line.starts_with("llama_")) continue;
        return base::to_valid_utf8(line);
    }
    return {};
}

std::expected<void, std::string> run_writer_batch(const std::filesystem::path& program,
                                                  const std::filesystem::path& model,
                                                  const std::vector<KeyedRequest>& requests, const ChildSlot& slot,
                                                  const BatchCallbacks& callbacks) {
    namespace d = writer_batch_detail;
    platform::ChildOptions options;
    options.pipe_stdin = true;
    options.pipe_stdout = true;
    options.pipe_stderr = true;
    auto child = platform::ChildProcess::spawn(program, {program.string(), model.string()}, options);
    if (!child) return std::unexpected("Couldn't start the writer: " + child.error());
    // Once released, the three descriptors belong to this function, and each path has to close
    // them or hand them to a thread that does.
    const int in = child->release_stdin();
    const int out = child->release_stdout();
    const int err = child->release_stderr();
    if (out < 0) {
        if (in >= 0) ::close(in);
        if (err >= 0) ::close(err);
        child->terminate();
        (void)child->wait();
        return std::unexpected(std::string("no output from the writer"));
    }
    // From here another thread can take the child out and end it, so it is reached only through
    // the slot.
    slot.put(std::move(*child));

    // Declared ahead of the draining thread, which holds a reference to it, so it outlives that
    // thread on every return.
    std::string tail;
    base::Thread feeding;
    base::Thread draining;
    d::StopGuard guard{slot};  // runs before the threads are joined
    std::string payload = core::json_to_string(requests_to_json(requests), core::JsonStyle::compact);
    // Written from its own thread because a large payload can fill the pipe while the writer waits
    // for its output to be read; doing both in turn here could block both sides. Closing the
    // descriptor tells the writer that the input is complete.
    if (in >= 0) {
        auto started = base::spawn_named("writer-feed", [in, payload = std::move(payload)] {
            (void)writer_client_detail::write_without_sigpipe(in, payload);  // a writer that left is seen below
            ::close(in);
        });
        if (!started) {
            ::close(in);
            ::close(out);
            if (err >= 0) ::close(err);
            return std::unexpected("couldn't start the writer (" + started.error() + ")");
        }
        feeding = std::move(*started);
    }
    if (err >= 0) {
        auto started = base::spawn_named("writer-drain", [err, &tail] { d::read_tail(err, tail); });
        if (!started) {
            ::close(err);
            ::close(out);
            return std::unexpected("couldn't start the writer (" + started.error() + ")");
        }
        draining = std::move(*started);
    }

    BatchAnswerReader reader(requests.size());
    std::optional<std::string> answer_error;
    // Needs at least one request, since front() on an empty list is undefined.
    if (callbacks.announce) callbacks.announce(requests.front().key);
    std::string chunk(d::chunk_size, '\0');
    std::optional<std::string> read_error;
    while (!reader.done()) {
        const ssize_t n = ::read(out, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read_error = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        for (BatchAnswerReader::Piece& piece :
             reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) {
            const std::uint64_t key = requests[piece.index].key;
            if (d::error_answer(piece.text, piece.final)) {
                // The first error is the one reported. Reading goes on, so later requests still
                // deliver their answers even though the run will fail.
                if (piece.final && !answer_error) {
                    const std::string_view t = base::trim_white_space(piece.text);
                    const std::string why(base::trim_white_space(t.substr(d::error_marker.size())));
                    answer_error = why.empty() ? std::string("The writer couldn't write an answer.")
                                               : "The writer couldn't write an answer: " + why;
                }
            } else if (callbacks.deliver) {
                callbacks.deliver(key, piece.text, piece.final);
            }
            if (piece.final && piece.index + 1 < requests.size() && callbacks.announce)
                callbacks.announce(requests[piece.index + 1].key);
        }
    }
    ::close(out);
    if (read_error) return std::unexpected(std::move(*read_error));  // the guard ends the process

    // Taking the child and disarming the guard go together: this function now waits for it, and
    // the guard must not stop it as well.
    std::optional<platform::ChildProcess> taken = slot.take();
    guard.armed = false;
    const bool stopped = !taken.has_value();
    if (taken) {
        (void)taken->wait();
        taken->close_handles();
    }
    feeding.join();
    // The tail may be read only after this join, because the draining thread writes to it without
    // a lock.
    draining.join();
    // Checked before the stop: when every answer arrived, a stop that came in late does not turn
    // the run into a cancelled one.
    if (reader.done()) {
        if (answer_error) return std::unexpected(std::move(*answer_error));
        return {};
    }
    if (stopped) return std::unexpected(std::string());
    if (answer_error) return std::unexpected(std::move(*answer_error));
    std::string line = useful_error_line(tail);
    return std::unexpected(line.empty() ? std::string(writer_stopped_text) : std::move(line));
}

}  // namespace app
