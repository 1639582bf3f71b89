#pragma once
// Data-parallel work over one shared thread pool (oneTBB underneath; its headers stay in pool.cpp).
//
// Determinism: a range [0, count) is always cut into the same chunks, [k*chunk, min((k+1)*chunk,
// count)), whatever the number of threads. A body that computes each chunk from its own inputs only
// (a running sum restarted per chunk, a per-chunk cache) therefore gives the same bytes on 1 thread
// and on N threads. Chunks run in any order and at the same time; each runs exactly once.
//
// Threads: every function may be called from any thread, also from inside a body (nested work
// joins the same pool). A call returns when all of its chunks are done. A body should not throw; if
// one does, the remaining chunks may be skipped and the exception reaches the caller.

#include "base/function_ref.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {

using ChunkBody = FunctionRef<void(std::size_t begin, std::size_t end)>;

// Runs `body(begin, end)` for every chunk of [0, count). A chunk size of 0 is taken as 1.
void parallel_chunks(std::size_t count, std::size_t chunk_size, ChunkBody body);

// The same for image rows: `rows_per_chunk` rows per call (the last chunk may be shorter).
inline void parallel_rows(std::size_t rows, std::size_t rows_per_chunk, ChunkBody body) {
    parallel_chunks(rows, rows_per_chunk, body);
}

// Runs `per_chunk(begin, end)` for every chunk and returns the results in chunk order, so that a
// reduction folded over them in order does not depend on the thread count.
template <typename R, typename F>
[[nodiscard]] std::vector<R> parallel_chunk_results(std::size_t count, std::size_t chunk_size, F&& per_chunk) {
    const std::size_t chunk = chunk_size == 0 ? 1 : chunk_size;
    std::vector<R> results((count + chunk - 1) / chunk);
    parallel_chunks(count, chunk,
                    [&](std::size_t begin, std::size_t end) { results[begin / chunk] = per_chunk(begin, end); });
    return results;
}

// Runs `a` and `b`, possibly at the same time, and returns when both are done.
void parallel_invoke(FunctionRef<void()> a, FunctionRef<void()> b);

// Makes the pool ready for work now, once per process. At the first parallel call oneTBB opens a
// library of its own (its allocator), and the loader opens one library at a time: a first call made
// while another thread opens a large group of libraries (FFmpeg's, some hundred) waits for all of
// them. Called before such a group is opened.
void ready_pool();

// How many threads parallel work started from the calling thread may use right now.
[[nodiscard]] std::size_t pool_concurrency();

// Processors this process may run on (its CPU affinity); nullopt when that cannot be read.
[[nodiscard]] std::optional<std::size_t> available_processors();

// The one rule for sizing a piece of work's own threads (a decoder's, a scaler's, a helper
// program's): the processors this process may run on, not the machine's count, since a program held
// to a few cores that starts a thread for each of the machine's only makes them wait on each other
// and on the window's thread. The machine's count when the affinity cannot be read; at least 1.
[[nodiscard]] std::size_t usable_processors();

// Runs `body` on the calling thread with every parallel call it makes limited to `threads` threads
// (the calling thread included; 0 is taken as 1). Meant for tests and for callers that must cap
// their share of the machine.
void run_with_threads(std::size_t threads, FunctionRef<void()> body);

// A pool of its own, for work that must not share threads with the rest of the program (an export
// run) or whose threads need a name and a start hook.
// Contract: create, run and destroy from one owning thread; `run` may not be called from inside
// another `run` of the same pool. The hooks run on the pool's threads; every thread that entered
// has left (and run on_thread_leave) by the time the destructor returns.
class Pool {
public:
    struct Options {
        std::size_t threads = 1;                // the thread calling run() counts as one of them
        std::string name_prefix;                // threads are named prefix + slot number while they work here
        std::function<void()> on_thread_enter;  // each time a thread starts working for this pool
        std::function<void()> on_thread_leave;  // each time it stops (restore what enter changed)
    };

    [[nodiscard]] static std::expected<Pool, std::string> create(Options options);

    Pool(Pool&&) noexcept;
    Pool& operator=(Pool&&) noexcept;
    ~Pool();

    // Runs `body` on the calling thread inside this pool: every parallel call made by `body` uses
    // this pool's threads. Returns when `body` and all the work it started are done.
    void run(FunctionRef<void()> body);

    [[nodiscard]] std::size_t threads() const noexcept;

private:
    struct Impl;
    explicit Pool(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
