/*
 * Shares the parts among worker threads through one atomic counter and brings the outcomes back
 * over a channel. Workers only claim an index, run the job and send what came of it; the calling
 * thread alone updates the tally and calls the progress callback, so neither needs a lock. The
 * stop flag is read before a claimed part is started and is also handed to the job. The receive
 * loop ends once the last sender is gone, and then the workers are joined.
 */
#include "captions/threads.hpp"

#include <atomic>
#include <variant>

#include "base/channel.hpp"

namespace captions {

namespace threads_detail {

struct PartMessage {
    SoundPart part;
    std::expected<PartHeard, std::string> outcome;
};

}  // namespace threads_detail

ParallelOutcome run_parts_in_parallel(std::span<const SoundPart> parts, std::size_t workers, const PartJob& job,
                                      RunTally& tally, const ProgressCallback& progress) {
    using threads_detail::PartMessage;
    ParallelOutcome out;
    const std::size_t n = std::min(workers, parts.size());
    if (n == 0) return out;

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto [tx, rx] = base::Channel<PartMessage>::unbounded();
    std::optional<std::string> start_error;

    std::vector<base::Thread> threads;
    // Whatever ends this call, the workers take no new part and are joined (threads go first).
    struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop.store(true); }
    };
    threads.reserve(n);
    const StopOnExit stop_on_exit{stop};
    for (std::size_t i = 0; i < n; ++i) {
        auto thread = base::spawn_named(
            "captions-worker",
            [&parts, &next, &stop, &job, sender = tx] {
                for (;;) {
                    const std::size_t index = next.fetch_add(1);
                    // The index is claimed before the flag is read, so a part claimed after a stop
                    // is dropped unheard.
                    if (index >= parts.size() || stop.load()) return;
                    const SoundPart part = parts[index];
                    auto outcome = run_on_named_thread<PartHeard>("captions-part", [&] { return job(part, stop); });
                    if (!sender.send(PartMessage{part, std::move(outcome)})) return;
                }
            },
            std::string(thread_start_failure), base::ThreadOptions{.append_system_error = true});
        if (!thread) {
            // A worker that cannot start counts as a failed part: no new parts, the others finish.
            start_error = std::move(thread.error());
            stop.store(true);
            break;
        }
        threads.push_back(std::move(*thread));
    }
    out.workers_started = threads.size();
    // Drops this thread's own sender; while it lived, the receive loop would keep waiting after
    // the last worker had left.
    tx.reset();

    if (start_error) out.error = start_error;
    while (auto message = rx.recv()) {
        if (!message->outcome) {
            stop.store(true);
            out.error = std::move(message->outcome.error());
            // Keeps receiving, so parts already running still add their words; a later failure
            // replaces this error.
            continue;
        }
        PartHeard& heard = *message->outcome;
        tally.done += 1;
        tally.seconds_done += message->part.seconds();
        CaptionsProgress report{message->part,      heard.words,         tally.done,    tally.total,
                                tally.seconds_done, tally.seconds_total, tally.language};
        if (!progress(report)) {
            stop.store(true);
            tally.stopped = true;
        }
        // Moved only after the callback has returned, because the report's words are a view into
        // heard.
        tally.words.insert(tally.words.end(), std::make_move_iterator(heard.words.begin()),
                           std::make_move_iterator(heard.words.end()));
    }
    for (base::Thread& t : threads) t.join();
    return out;
}

}  // namespace captions
