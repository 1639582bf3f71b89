// Channel: many producers, one consumer, against a mutex + std::deque + condition_variable queue
// written the plain way. Pool: a float row kernel on 1 thread against all threads.
// Prints each ratio after the Google Benchmark table.

#include "base/channel.hpp"
#include "base/pool.hpp"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// LockedQueue also starts its producer count from this, so a benchmark has to start exactly this
// many producers.
constexpr int kProducers = 4;
constexpr int kPerProducer = 20000;

// The reference: what one would write without a channel type.
class LockedQueue {
public:
    explicit LockedQueue(std::size_t capacity) : capacity_(capacity) {}
    void push(std::uint64_t v) {
        std::unique_lock lock(m_);
        // Capacity 0 means no limit, so push then never waits.
        not_full_.wait(lock, [&] { return capacity_ == 0 || q_.size() < capacity_; });
        q_.push_back(v);
        not_empty_.notify_one();
    }
    // Each producer calls this once, after its last push. When the count reaches zero, pop can
    // report the end.
    void producer_done() {
        std::lock_guard lock(m_);
        --producers_;
        // The consumer may be asleep on an empty queue with no further push to wake it.
        not_empty_.notify_all();
    }
    bool pop(std::uint64_t& v) {
        std::unique_lock lock(m_);
        not_empty_.wait(lock, [&] { return !q_.empty() || producers_ == 0; });
        // Emptiness is tested, not the producer count, so items left after the last producer
        // finishes are still handed out.
        if (q_.empty()) return false;
        v = q_.front();
        q_.pop_front();
        // One item out frees one place, so waking one producer is enough.
        not_full_.notify_one();
        return true;
    }

private:
    std::mutex m_;
    std::condition_variable not_empty_, not_full_;
    std::deque<std::uint64_t> q_;
    std::size_t capacity_;
    int producers_ = kProducers;
};

// Making the queue and starting the threads are inside the timed loop, here and in BM_LockedQueue,
// so both carry that cost.
void BM_Channel(benchmark::State& state) {
    const auto capacity = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto [tx, rx] =
            capacity == 0 ? base::Channel<std::uint64_t>::unbounded() : base::Channel<std::uint64_t>::bounded(capacity);
        std::vector<std::jthread> producers;
        for (int p = 0; p < kProducers; ++p) {
            // Each thread owns its own copy of the sender.
            producers.emplace_back([tx = tx] {
                for (std::uint64_t i = 0; i < kPerProducer; ++i) (void)tx.send(i);
            });
        }
        // Gives up this function's own sender, leaving just the producers' copies; the loop below
        // runs until recv returns no value.
        tx.reset();
        std::uint64_t sum = 0;
        while (auto v = rx.recv()) sum += *v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
}

void BM_LockedQueue(benchmark::State& state) {
    const auto capacity = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        LockedQueue q(capacity);
        // Declared after `q`, so it is destroyed first: the jthreads join before the queue they
        // refer to goes away.
        std::vector<std::jthread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&q] {
                for (std::uint64_t i = 0; i < kPerProducer; ++i) q.push(i);
                q.producer_done();
            });
        }
        // Each producer's values add up to 199,990,000, so the full sum is 799,960,000.
        std::uint64_t sum = 0, v = 0;
        while (q.pop(v)) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
}

// A separable blur-like row kernel over a 1920x1080 float plane, 8 rows per chunk.
void row_kernel(std::vector<float>& out, const std::vector<float>& in) {
    constexpr std::size_t w = 1920, h = 1080;
    // 1080 rows in chunks of 8 make 135 chunks. Each chunk writes its own rows of `out` and only
    // reads `in`, so no lock is needed.
    base::parallel_rows(h, 8, [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            const float* row = &in[y * w];
            float* dst = &out[y * w];
            // The kernel reads two pixels to each side, so the first and last two of each row are
            // skipped and keep what `out` held.
            for (std::size_t x = 2; x + 2 < w; ++x) {
                // The weights 1, 4, 6, 4, 1 add up to 16, so the final factor keeps a flat area at
                // its value.
                dst[x] =
                    (row[x - 2] + 4.0f * row[x - 1] + 6.0f * row[x] + 4.0f * row[x + 1] + row[x + 2]) * (1.0f / 16.0f);
            }
        }
    });
}

void BM_PoolRows(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    std::vector<float> in(1920 * 1080), out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i % 251) / 251.0f;
    // Wraps the whole measuring loop, so setting the thread count is not part of the timing.
    base::run_with_threads(threads, [&] {
        for (auto _ : state) {
            row_kernel(out, in);
            benchmark::DoNotOptimize(out.data());
        }
    });
}

BENCHMARK(BM_Channel)->Arg(0)->Arg(2)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockedQueue)->Arg(0)->Arg(2)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolRows)
    ->Arg(1)
    ->Arg(static_cast<int>(base::available_processors().value_or(1)))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Keeps each run's real time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // Stored under the full benchmark name; a later run with the same name replaces the
        // earlier time.
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        // Without this call the usual table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    std::printf("\nratios (below 1 means the channel is faster than the locked queue):\n");
    for (const char* cap : {"0", "2", "64"}) {
        // UseRealTime adds the "/real_time" ending, so these strings have to match the
        // registrations above.
        const std::string c = std::string("BM_Channel/") + cap + "/real_time";
        const std::string q = std::string("BM_LockedQueue/") + cap + "/real_time";
        // A command-line filter can leave a benchmark out. Testing with count first also keeps
        // operator[] from adding a zero entry.
        if (t.count(c) && t.count(q) && t[q] > 0) {
            std::printf("  channel / locked queue, capacity %s (0 = unbounded): %.2f\n", cap, t[c] / t[q]);
        }
    }
    // Has to use the same expression as the registration, fallback 1 included, or the name won't
    // be found. With one processor both names are the same and the ratio is 1.00.
    const std::string all = "BM_PoolRows/" + std::to_string(base::available_processors().value_or(1)) + "/real_time";
    if (t.count("BM_PoolRows/1/real_time") && t.count(all) && t[all] > 0) {
        // Time on one thread over time on all: 4 ms against 1 ms prints 4.00, so here higher is
        // better.
        std::printf("  pool row kernel, 1 thread / all threads (speed-up): %.2f\n",
                    t["BM_PoolRows/1/real_time"] / t[all]);
    }
    benchmark::Shutdown();
    return 0;
}
