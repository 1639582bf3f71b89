/*
 * Checks the pool by letting bodies record what they see and comparing that with the fixed cut:
 * output bytes, chunk bounds, the order of results, thread names and hook counts. Bodies may run
 * at the same time, so what they share is atomic, behind a mutex, or written at separate places.
 * The recorded values are read once the parallel call has returned, and the hook counts are
 * compared only after the pool is destroyed.
 */
#include "base/pool.hpp"
#include "base/thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// A row kernel whose output depends on where chunks start: each chunk keeps a running float sum
// over its rows, restarted at the chunk's first row. Floats make the sum order-sensitive too.
std::vector<unsigned char> running_sum_kernel(std::size_t rows, std::size_t width, std::size_t rows_per_chunk) {
    std::vector<float> out(rows * width);
    base::parallel_rows(rows, rows_per_chunk, [&](std::size_t begin, std::size_t end) {
        std::vector<float> acc(width, 0.0f);
        for (std::size_t y = begin; y < end; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                acc[x] += 1.0f / static_cast<float>(1 + y * 7 + x * 3) + 0.1f;
                // Needs no lock: chunks hold different rows, so no two bodies write the same
                // element.
                out[y * width + x] = acc[x];
            }
        }
    });
    std::vector<unsigned char> bytes(out.size() * sizeof(float));
    std::memcpy(bytes.data(), out.data(), bytes.size());
    return bytes;
}

TEST(Pool, RowKernelGivesTheSameBytesOnOneAndEightThreads) {
    // 1083 = 135 * 8 + 3, so there are 136 chunks and the last has 3 rows.
    constexpr std::size_t rows = 1083, width = 257, per_chunk = 8;  // last chunk is short
    std::vector<unsigned char> one, eight, serial;
    base::run_with_threads(1, [&] {
        EXPECT_EQ(base::pool_concurrency(), 1u);
        one = running_sum_kernel(rows, width, per_chunk);
    });
    base::run_with_threads(8, [&] {
        EXPECT_EQ(base::pool_concurrency(), 8u);
        eight = running_sum_kernel(rows, width, per_chunk);
    });
    EXPECT_EQ(one, eight);
    // The kernel does notice a different cut, so the equality above means something.
    base::run_with_threads(1, [&] { serial = running_sum_kernel(rows, width, rows); });
    // As a single chunk the sum is never restarted: row 8 then holds nine terms, where the cut by
    // 8 starts it again with one.
    EXPECT_NE(one, serial);
}

TEST(Pool, EveryIndexInExactlyOneFixedChunk) {
    struct Case {
        std::size_t count, chunk, expected_chunks;
    };
    // 10000 by 4096 ends chunks at 4096, 8192 and 10000, hence 3; an empty range must not call the
    // body at all.
    const Case cases[] = {{0, 4, 0}, {1, 4, 1}, {4096, 4096, 1}, {10000, 4096, 3}, {17, 0, 17}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> hits(c.count);
        std::mutex m;
        std::set<std::pair<std::size_t, std::size_t>> chunks;
        base::parallel_chunks(c.count, c.chunk, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i) ++hits[i];
            std::lock_guard lock(m);
            chunks.emplace(b, e);
        });
        EXPECT_EQ(chunks.size(), c.expected_chunks) << c.count << "/" << c.chunk;
        const std::size_t step = c.chunk == 0 ? 1 : c.chunk;
        for (auto [b, e] : chunks) {
            EXPECT_EQ(b % step, 0u);
            EXPECT_EQ(e, std::min(b + step, c.count));
        }
        // The set would hide a chunk that ran twice with the same bounds; the count per index
        // shows it.
        for (auto& h : hits) EXPECT_EQ(h.load(), 1);
    }
}

TEST(Pool, ChunkResultsComeBackInChunkOrder) {
    const auto sums = base::parallel_chunk_results<std::size_t>(1000, 100, [](std::size_t b, std::size_t e) {
        std::size_t s = 0;
        for (std::size_t i = b; i < e; ++i) s += i;
        return s;
    });
    ASSERT_EQ(sums.size(), 10u);
    // Chunk k adds 100 numbers from 100 * k: for k = 2, 200 to 299 give 20000 + 4950 = 24950.
    for (std::size_t k = 0; k < sums.size(); ++k) EXPECT_EQ(sums[k], 100 * k * 100 + 4950);
}

TEST(Pool, OwnPoolNamesItsThreadsAndRunsTheHooks) {
    // Declared outside the pool's block because the hooks hold references to these counters and
    // may still run during its destructor.
    std::atomic<int> entered{0}, left{0};
    std::mutex m;
    std::set<std::string> names;
    {
        auto pool = base::Pool::create({.threads = 3,
                                        .name_prefix = "export-pixels-",
                                        .on_thread_enter = [&] { ++entered; },
                                        .on_thread_leave = [&] { ++left; }});
        ASSERT_TRUE(pool.has_value()) << pool.error();
        EXPECT_EQ(pool->threads(), 3u);
        base::set_current_thread_name("test-main");
        std::size_t concurrency = 0;
        pool->run([&] {
            concurrency = base::pool_concurrency();
            base::parallel_chunks(64, 1, [&](std::size_t, std::size_t) {
                std::lock_guard lock(m);
                names.insert(base::current_thread_name());
            });
        });
        EXPECT_EQ(concurrency, 3u);
        ASSERT_FALSE(names.empty());
        for (const auto& n : names) EXPECT_EQ(n.rfind("export-pixels-", 0), 0u) << n;
        // How many threads join in is up to the scheduler, so only a lower bound can be tested.
        EXPECT_GE(entered.load(), 1);                         // at least the calling thread entered
        EXPECT_EQ(base::current_thread_name(), "test-main");  // put back after the run
    }
    // Shared TBB threads must not keep the pool's name or hook changes once it is gone.
    EXPECT_EQ(left.load(), entered.load());
}

TEST(Pool, ParallelInvokeRunsBoth) {
    int a = 0, b = 0;
    base::parallel_invoke([&] { a = 1; }, [&] { b = 2; });
    // Either body alone would leave 1 or 2.
    EXPECT_EQ(a + b, 3);
    auto n = base::available_processors();
    ASSERT_TRUE(n.has_value());
    EXPECT_GE(*n, 1u);
}

}  // namespace
